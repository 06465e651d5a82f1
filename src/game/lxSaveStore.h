#pragma once
// The save files of one quest: the eight slots, the quick slot and the
// continue point. They are written into the quest's own folder of the
// user's save store ($XDG_DATA_HOME/lumbrix/saves/<quest key>/), named as
// the slots always were (game.sav, game.s01 ... game.s07), so that two
// quests never share a file. Slots of the older layout, beside the quest,
// are still listed and loaded; a slot in the store wins when both exist.
// Each save may have a picture of the scene beside it: its file name with
// ".png" after it.

#include "core/lxSaveLoadManager.h"

#include <filesystem>
#include <string>

namespace lumbrix {

// The quest's folder name in the store: its IFID when it has one (letters,
// digits, "-", "_" and "." kept, anything else "_"), else the name of
// `file` (the quest file, or the archive or program file that carries it),
// "-" and eight hexadecimal digits of the CRC-32 of its absolute path.
std::string QuestStoreKey(const std::filesystem::path& file, const std::string& ifid);

class TlxSaveStore {
public:
    static constexpr int kSlotCount = TlxSaveLoadManager::kSlotCount;
    static constexpr int kQuickSlot = kSlotCount;
    static constexpr int kContinueSlot = kSlotCount + 1;
    static constexpr int kAllSlots = kSlotCount + 2;

    // `base` is a file (cp1251 path) in the store's folder whose extension
    // the slot names replace; `legacy_base` the same beside the quest for
    // the older layout, empty when there is none.
    void SetBase(const std::string& base, const std::string& legacy_base);
    // The store's folder, as a path on disk.
    std::filesystem::path Folder() const;
    // Makes the store's folder; false with the reason (UTF-8) when it cannot.
    bool MakeFolder(std::string& reason) const;

    // The file slot 0 to 9 is read from: the store's when it exists, else the
    // older one beside the quest when that exists, else the store's.
    std::string SlotFileName(int slot) const;
    // Where a save into slot 0 to 9 is written: the store's file.
    std::string WriteFileName(int slot) const;
    // The picture of a save file.
    static std::string PictureFileName(const std::string& save_file) { return save_file + ".png"; }
    // "Автосохранение", "Сохранение" for the others, "Быстрое сохранение",
    // "Продолжение".
    static std::string DefaultCaption(int slot);

    bool SlotExists(int slot) const;
    // Of the eight slots and the quick slot: the continue point is where the
    // game stands, not a save to go back to.
    bool AnySaveExists() const;
    bool OnlyAutoSaveExists() const;
    // Caption and time of the slot's save; false when there is none or it is
    // not a save. A file too short for its header raises ELUMXRunTimeError.
    bool SlotInfo(int slot, std::string& caption, double& saved_at) const;

private:
    TlxSaveLoadManager store_;
    TlxSaveLoadManager legacy_;
    bool has_legacy_ = false;
};

} // namespace lumbrix
