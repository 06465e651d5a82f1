#include "app/lint/lxLint.h"

#include "app/lint/lxLintQuest.h"
#include "app/lint/lxLintStatements.h"
#include "core/cp1251.h"
#include "core/lumxCode.h"
#include "game/lxQuestReader.h"

#include <exception>
#include <ostream>

namespace lumbrix {

TlxLintReport LintCode(const TLUMXCode& code, const TlxLintLanguage& language) {
    TlxLintReport report;
    TlxLintFacts facts;
    TlxLintScope scope{code, language, report, facts};
    TlxLintStatements(scope).Run();
    CheckReach(scope);
    CheckUseLabels(scope);
    CheckVariables(scope);
    return report;
}

int RunLint(const std::filesystem::path& quest, std::ostream& out, std::ostream& err,
            const TlxLintLanguage& language) {
    // As the player loads it: the folder stays a path on disk, the file's
    // own name goes through the code store in cp1251.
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
    const TlxLintReport report = LintCode(code, language);
    WriteLintReport(code, report, quest.parent_path(), out);
    return report.Count(TlxLintLevel::Error) > 0 ? 1 : 0;
}

} // namespace lumbrix
