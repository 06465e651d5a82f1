#pragma once
// The reader's answers as the quest host takes them, one value each: what a
// recording keeps and a replay gives back, and what the wait points keep of
// the answers that led to them.

#include "game/lxHostTypes.h"

#include <cstdint>
#include <string>
#include <utility>

namespace lumbrix {

class TlxQuestHost;

struct TlxAnswer {
    enum TKind : std::uint8_t {
        Button,         // Number: the choice button, from 1
        Link,           // Key, Text: the link's action key and its text
        Decorator,      // Key
        MenuEntry,      // Path
        CloseMenu,      //
        InventoryEntry, // Path
        Input,          // Text: the text typed
        KeyPress,       // Number: the code; SysKey
        MouseButton,    // Number: 0 left, 1 right, 2 middle
        Timer,          // the pause or the key wait's limit ran out
        Slot,           // Number: the slot chosen from the list, -1 for none
        Save,           // Number: the slot saved to on the reader's request
        Load,           // Number: the slot loaded on the reader's request
        LoadMenu,       // the Load menu item
        Restart,        //
        Reload,         // the quest's files read again
    };
    TKind Kind = Button;
    int Number = 0;
    bool SysKey = false;
    std::string Key;  // an action key
    std::string Text; // cp1251
    TlxMenuPath Path;
    // What the reader saw of an answer that moved the quest on (a button's
    // caption, a link's text, a menu entry's echo, the text typed, a key's
    // code), kept with the wait point it led to for the session's history.
    std::string Shown;

    bool operator==(const TlxAnswer&) const = default;

    static TlxAnswer Of(TKind kind, int number = 0) {
        TlxAnswer answer;
        answer.Kind = kind;
        answer.Number = number;
        return answer;
    }
    static TlxAnswer OfKey(TKind kind, std::string key, std::string text = {}) {
        TlxAnswer answer = Of(kind);
        answer.Key = std::move(key);
        answer.Text = std::move(text);
        return answer;
    }
    static TlxAnswer OfText(TKind kind, std::string text) {
        TlxAnswer answer = Of(kind);
        answer.Text = std::move(text);
        return answer;
    }
    static TlxAnswer OfPath(TKind kind, TlxMenuPath path) {
        TlxAnswer answer = Of(kind);
        answer.Path = std::move(path);
        return answer;
    }
    static TlxAnswer OfShown(TKind kind, std::string shown) {
        TlxAnswer answer = Of(kind);
        answer.Shown = std::move(shown);
        return answer;
    }
};

// Told of every answer the host takes, before it acts on it; an answer the
// host refuses is not told. Answers given inside another (the load that a
// chosen slot starts) are not told apart.
class IlxAnswerObserver {
public:
    virtual ~IlxAnswerObserver() = default;
    virtual void HostAnswered(TlxQuestHost& host, const TlxAnswer& answer) = 0;
};

} // namespace lumbrix
