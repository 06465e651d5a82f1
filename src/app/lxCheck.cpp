/*
 * Runs the player's own loading steps without a window and prints what came out. The dialect is
 * chosen first, since it sets the reader's encoding, the list of files and the way the code store
 * parses. Loading is all or nothing: an exception from it gives only the error text and status 2,
 * with no partial report.
 */
#include "app/lxCheck.h"

#include "base/cp1251.h"
#include "core/lumxCode.h"
#include "game/lxQuestDialect.h"
#include "game/lxQuestReader.h"

#include <cstdio>
#include <exception>
#include <ostream>

namespace lumbrix {

int RunCheck(const std::filesystem::path& quest, std::ostream& out, std::ostream& err,
             std::optional<TLUMXDialect> forced) {
    // The quest's folder stays a path on disk; only the files' own names go
    // through the code store, which works in cp1251.
    TlxQuestReader reader(quest.parent_path());
    const TlxDialectChoice dialect = ChooseQuestDialect(quest, forced);
    reader.SetEncoding(dialect.Encoding);
    // The list must not be empty: its first name is the main file, and the rest are handed to Load
    // separately.
    std::vector<std::string> files = QuestFilesToLoad(quest, dialect.Dialect);
    const std::string main_name = files.front();
    files.erase(files.begin());
    // Follows the name last asked for, so an error names the include that failed; it starts as the
    // main file in case Load throws before reading.
    std::string current = main_name;
    TLUMXCode code;
    code.SetDialect(dialect.Dialect);
    try {
        code.Load(
            main_name,
            [&](const std::string& name) {
                current = name;
                return reader.Read(name);
            },
            files);
    } catch (const std::exception& e) {
        err << "Ошибка: " << cp1251::ToUtf8(e.what()) << "\n"
            << "Файл: " << cp1251::ToUtf8(current) << "\n";
        return 2;
    }

    out << "Квест: " << quest.string() << "\n";
    if (dialect.Explicit)
        out << "Диалект: " << dialect.Dialect.Name() << " (" << dialect.Reason << ")\n";
    out << "Файлы (" << code.Files().size() << "):\n";
    for (const std::string& file : code.Files())
        out << "  " << cp1251::ToUtf8(file) << "\n";
    out << "Строк: " << code.LineCount() << "\n";
    out << "Меток: " << code.LabelCount() << "\n";
    out << "Меток use_: " << code.UseLabels().size() << "\n";
    out << "Дайджест: ";
    for (std::uint8_t b : code.Digest()) {
        // Two digits and the closing zero; "%02X" keeps the leading zero, so 10 prints as "0A".
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        out << hex;
    }
    out << "\n";
    return 0;
}

} // namespace lumbrix
