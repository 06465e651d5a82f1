#include "app/lxCheck.h"

#include "base/cp1251.h"
#include "core/lumxCode.h"
#include "game/lxQuestReader.h"

#include <cstdio>
#include <exception>
#include <ostream>

namespace lumbrix {

int RunCheck(const std::filesystem::path& quest, std::ostream& out, std::ostream& err) {
    // The quest's folder stays a path on disk; only the file's own name goes
    // through the code store, which works in cp1251.
    TlxQuestReader reader(quest.parent_path());
    const std::string main_name = cp1251::FromUtf8(quest.filename().string());
    std::string current = main_name;
    TLUMXCode code;
    try {
        code.Load(main_name, [&](const std::string& name) {
            current = name;
            return reader.Read(name);
        });
    } catch (const std::exception& e) {
        err << "Ошибка: " << cp1251::ToUtf8(e.what()) << "\n"
            << "Файл: " << cp1251::ToUtf8(current) << "\n";
        return 2;
    }

    out << "Квест: " << quest.string() << "\n";
    out << "Файлы (" << code.Files().size() << "):\n";
    for (const std::string& file : code.Files())
        out << "  " << cp1251::ToUtf8(file) << "\n";
    out << "Строк: " << code.LineCount() << "\n";
    out << "Меток: " << code.LabelCount() << "\n";
    out << "Меток use_: " << code.UseLabels().size() << "\n";
    out << "Дайджест: ";
    for (std::uint8_t b : code.Digest()) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", b);
        out << hex;
    }
    out << "\n";
    return 0;
}

} // namespace lumbrix
