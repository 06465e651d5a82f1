/*
 * Checks a quest without playing it and turns the result into an exit code. RunLint picks the
 * dialect, loads the code, analyses it, then merges in what the loader found missing before
 * writing the report. The checks share one scope, through which their findings and facts gather in
 * a single analysis.
 */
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

TlxLintAnalysis AnalyseCode(const TLUMXCode& code) {
    const TlxLintLanguage language(code);
    TlxLintAnalysis analysis;
    TlxLintScope scope{code, language, analysis.Report, analysis.Facts};
    TlxLintStatements(scope).Run();
    CheckReach(scope);
    CheckUseLabels(scope);
    CheckVariables(scope);
    analysis.Reached = ReachedRegions(scope);
    return analysis;
}

TlxLintReport LintCode(const TLUMXCode& code) {
    return AnalyseCode(code).Report;
}

bool LoadQuestForLint(const std::filesystem::path& quest, std::optional<TLUMXDialect> forced,
                      TLUMXCode& code, TlxDialectChoice& dialect, TlxLintReport& missing,
                      std::ostream& err) {
    dialect = ChooseQuestDialect(quest, forced);
    // Declared outside the try so that the handler can still ask it which file failed.
    TlxLintLoader loader;
    try {
        loader.Load(quest, dialect, code);
    } catch (const std::exception& e) {
        // Exception texts and file names are held in CP1251, while err receives UTF-8.
        err << "Ошибка: " << cp1251::ToUtf8(e.what()) << "\n"
            << "Файл: " << cp1251::ToUtf8(loader.FailedFile()) << "\n";
        return false;
    }
    loader.ReportMissing(code, missing);
    return true;
}

int RunLint(const std::filesystem::path& quest, std::ostream& out, std::ostream& err,
            std::optional<TLUMXDialect> forced) {
    TLUMXCode code;
    TlxDialectChoice dialect;
    TlxLintReport missing;
    if (!LoadQuestForLint(quest, forced, code, dialect, missing, err))
        return 2;
    TlxLintReport report = LintCode(code);
    // Merged before the count below, so a missing file recorded as an Error also makes the result
    // 1.
    for (const TlxLintFinding& finding : missing.Findings())
        report.Add(finding.LineIndex, finding.Level, finding.Message);
    WriteLintReport(code, report, quest.parent_path(),
                    "диалект " + dialect.Dialect.Name() + " (" + dialect.Reason + ")", out);
    // Warnings alone give 0; 2 is kept for a quest that did not load.
    return report.Count(TlxLintLevel::Error) > 0 ? 1 : 0;
}

} // namespace lumbrix
