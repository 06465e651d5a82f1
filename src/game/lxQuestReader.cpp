/*
 * Turns a quest's file name into cp1251 source text in three steps: open the file from the packs
 * or the disk, decode its format, convert its encoding. Both sources end in one input stream, so
 * the later steps do not depend on where the file came from. The key for ".qs2" files is loaded
 * when first needed and then kept.
 */
#include "game/lxQuestReader.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxFormats.h"
#include "engine/moxPlatform.h"

#include <fstream>
#include <system_error>

namespace lumbrix {

using namespace cp1251_literals;

TlxQuestReader::TlxQuestReader(std::filesystem::path base) : base_(std::move(base)) {}

void TlxQuestReader::SetQs2KeyFile(std::filesystem::path path) {
    key_file_ = std::move(path);
    // Drops the key already loaded, so that the next ".qs2" file takes it from the new path.
    // References from Qs2Key end here.
    key_.reset();
}

const TLUMXQs2Key& TlxQuestReader::Qs2Key() {
    // A failed load is tried again with the next file: the key file may have
    // been put in place meanwhile.
    if (!key_)
        key_ = std::make_unique<TLUMXQs2Key>(key_file_.empty()
                                                 ? LoadDefaultQs2Key(ProgramPath().parent_path())
                                                 : LoadQs2KeyFile(key_file_));
    return *key_;
}

std::string TlxQuestReader::Read(const std::string& name) {
    std::unique_ptr<std::istream> packed;
    std::ifstream file;
    if (packs_) {
        packed = packs_->OpenResourceStream(name, true);
        if (!packed)
            throw ElxQuestFileUnreadable(std::string("Файл "_cp) + name +
                                         std::string(" не найден"_cp));
    } else {
        const std::optional<std::filesystem::path> found = lookup_.Find(base_, name);
        std::error_code ec;
        if (!found || !std::filesystem::exists(*found, ec))
            throw ElxQuestFileUnreadable(std::string("Файл "_cp) + name +
                                         std::string(" не найден"_cp));
        // A folder passes the check for existence but is not opened, so it is reported as
        // unreadable, not as missing.
        if (std::filesystem::is_regular_file(*found, ec))
            file.open(*found, std::ios::binary);
        if (!file.is_open())
            throw ElxQuestFileUnreadable(std::string("Не удалось прочитать файл "_cp) + name);
    }
    std::istream& in = packed ? *packed : static_cast<std::istream&>(file);

    std::string bytes;
    // The format goes by the quest name asked for, not by the path found on the disk.
    switch (QuestFormatOf(name)) {
    case TLUMXQuestFormat::Qs2:
        bytes = DecodeQs2(in, Qs2Key());
        break;
    case TLUMXQuestFormat::Qs1:
        bytes = DecodeQs1(in);
        break;
    case TLUMXQuestFormat::Plain:
        bytes = DecodePlain(in);
        break;
    }
    switch (encoding_) {
    case TlxQuestEncoding::Cp1251:
        return bytes;
    case TlxQuestEncoding::Utf8:
        // Skips a leading byte-order mark of three bytes, which would otherwise be converted as
        // part of the text.
        return cp1251::FromUtf8(std::string_view(bytes).substr(
            std::string_view(bytes).substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0));
    case TlxQuestEncoding::Detect:
        break;
    }
    return cp1251::QuestSourceToCp1251(bytes);
}

} // namespace lumbrix
