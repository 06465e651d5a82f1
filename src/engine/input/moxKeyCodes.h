#pragma once
// Key codes. The platform reports a key by its USB HID keyboard usage (the
// position of the key, whatever the layout); quests and the GUI see Windows
// virtual-key codes and set-1 scan codes, so ANYKEY answers and stored key
// numbers are the same as on the system the quests were written for.

namespace lumbrix {

// Virtual-key codes that the engine and the GUI name.
namespace vk {
constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Clear = 0x0C;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12; // Alt
constexpr int Pause = 0x13;
constexpr int Capital = 0x14; // Caps Lock
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21; // Page Up
constexpr int Next = 0x22;  // Page Down
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Snapshot = 0x2C;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int LWin = 0x5B;
constexpr int RWin = 0x5C;
constexpr int Apps = 0x5D;
constexpr int Numpad0 = 0x60;
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;
constexpr int F1 = 0x70;
constexpr int F12 = 0x7B;
constexpr int F4 = 0x73;
constexpr int F5 = 0x74;
constexpr int F9 = 0x78;
constexpr int NumLock = 0x90;
constexpr int Scroll = 0x91;
} // namespace vk

// USB HID keyboard usages that the engine tells apart.
namespace usage {
constexpr int A = 0x04;
constexpr int Z = 0x1D;
constexpr int Return = 0x28;
constexpr int Escape = 0x29;
constexpr int Backspace = 0x2A;
constexpr int Tab = 0x2B;
constexpr int Space = 0x2C;
constexpr int CapsLock = 0x39;
constexpr int F4 = 0x3D;
constexpr int ScrollLock = 0x47;
constexpr int NumLock = 0x53;
constexpr int LeftCtrl = 0xE0;
constexpr int LeftShift = 0xE1;
constexpr int LeftAlt = 0xE2;
constexpr int RightCtrl = 0xE4;
constexpr int RightShift = 0xE5;
constexpr int RightAlt = 0xE6;
constexpr int Count = 0x100;
} // namespace usage

struct TmoxKeyCode {
    int VirtualKey = 0;
    int ScanCode = 0;
};

// The codes of the key at `usage`; {0, 0} for a key the engine does not know.
// The keypad's digit keys give their digit codes with Num Lock on and their
// navigation codes with it off, as on Windows.
TmoxKeyCode KeyCodeForUsage(int usage, bool num_lock);

} // namespace lumbrix
