#pragma once
// The eight save slots of a quest: files beside the quest that share its
// name, ".sav" for slot 0 (the autosave) and ".s01" to ".s07" for the others.

#include <array>
#include <string>

namespace lumbrix {

class TLUMXContext;

class TlxSaveLoadManager {
public:
    static constexpr int kSlotCount = 8;

    // `path` is the quest file (cp1251); the slot names replace its extension.
    void SetBaseName(const std::string& path);
    const std::string& BaseName() const { return base_name_; }
    // The cp1251 file name of slot 0 to 7; empty for another number.
    const std::string& SlotFileName(int slot) const;
    // "Автосохранение" for slot 0, "Сохранение" for the others.
    static std::string DefaultCaption(int slot);

    bool AnySaveExists() const;
    // The slot 0 file exists and none of the others does.
    bool OnlyAutoSaveExists() const;
    // Caption and time of the slot's save; false when the file is absent or
    // not a save. A file too short for its header raises ELUMXRunTimeError.
    bool SlotInfo(int slot, std::string& caption, double& saved_at) const;
    // LoadFromFile of the slot's file; errors as there.
    void LoadSlot(TLUMXContext& context, int slot, bool ignore_version) const;

    bool SlotExists(int slot) const;

private:
    std::string base_name_;
    std::array<std::string, kSlotCount> slots_;
};

} // namespace lumbrix
