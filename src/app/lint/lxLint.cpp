#include "app/lint/lxLint.h"

#include "app/lint/lxLintLanguage.h"
#include "app/lint/lxLintLoader.h"
#include "app/lint/lxLintQuest.h"
#include "app/lint/lxLintStatements.h"
#include "base/cp1251.h"
#include "core/lumxCode.h"

#include <exception>
#include <ostream>

namespace lumbrix {

TlxLintReport LintCode(const TLUMXCode& code) {
    const TlxLintLanguage language(code);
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
            std::optional<TLUMXDialect> forced) {
    const TlxDialectChoice dialect = ChooseQuestDialect(quest, forced);
    TlxLintLoader loader;
    TLUMXCode code;
    try {
        loader.Load(quest, dialect, code);
    } catch (const std::exception& e) {
        err << "Ошибка: " << cp1251::ToUtf8(e.what()) << "\n"
            << "Файл: " << cp1251::ToUtf8(loader.FailedFile()) << "\n";
        return 2;
    }
    TlxLintReport report = LintCode(code);
    loader.ReportMissing(code, report);
    WriteLintReport(code, report, quest.parent_path(),
                    "диалект " + dialect.Dialect.Name() + " (" + dialect.Reason + ")", out);
    return report.Count(TlxLintLevel::Error) > 0 ? 1 : 0;
}

} // namespace lumbrix
