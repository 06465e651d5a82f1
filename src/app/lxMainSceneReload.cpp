// The main scene's tools of debug mode. Live reload: the quest's files are
// watched, and when one changes the quest is read again and goes on where it
// stands, as Ctrl+R does, unless the files now have errors: those are shown
// and the game stays as it was. The inspector (F12) over the screen.

#include "app/lint/lxLint.h"
#include "app/lxInspector.h"
#include "app/lxMainScene.h"
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "engine/moxCore.h"
#include "engine/resources/moxDiskLookup.h"
#include "gui/lxTextPane.h"

#include <sstream>

namespace lumbrix {

namespace fs = std::filesystem;

using namespace cp1251_literals;

void TlxMainScene::WatchQuestFiles() {
    if (!launch_.Debug || launch_.Packed || !host_ || !host_->Code()) {
        watch_.Watch({});
        return;
    }
    const fs::path folder = QuestPath().parent_path();
    TmoxDiskLookup lookup;
    std::vector<fs::path> files;
    for (const std::string& name : host_->Code()->Files()) {
        // A file that is missing now is watched for where it would be.
        const std::optional<fs::path> found = lookup.Find(folder, name);
        files.push_back(found ? *found : folder / cp1251::PathToUtf8(name));
    }
    watch_.Watch(std::move(files));
}

std::string TlxMainScene::QuestFileErrors() const {
    TLUMXCode code;
    TlxDialectChoice dialect;
    TlxLintReport report;
    std::ostringstream errors;
    if (!LoadQuestForLint(QuestPath(), std::nullopt, code, dialect, report, errors))
        return errors.str();
    const TlxLintReport found = LintCode(code);
    for (const TlxLintFinding& finding : found.Findings())
        if (finding.Level == TlxLintLevel::Error)
            report.Add(finding.LineIndex, finding.Level, finding.Message);
    if (report.Count(TlxLintLevel::Error) == 0)
        return {};
    WriteLintReport(code, report, fs::path(), {}, errors);
    return errors.str();
}

void TlxMainScene::ReloadWhenChanged(float delta) {
    if (!watch_.Changed(delta) || !host_)
        return;
    const std::string errors = QuestFileErrors();
    if (!errors.empty()) {
        ShowError(std::string("Квест изменён, но не перезагружен: в нём ошибки"_cp) + "\r\n" +
                  cp1251::FromUtf8(errors));
        pane_->AutoScroll();
        return;
    }
    Guarded([this] { host_->Reload(); });
    WatchQuestFiles();
}

void TlxMainScene::ToggleInspector() {
    if (inspector_ || !launch_.Debug || !host_) {
        inspector_.reset();
        return;
    }
    const auto width = static_cast<float>(gCore ? gCore->ScreenWidth() : Skin().ScreenWidth());
    const auto height = static_cast<float>(gCore ? gCore->ScreenHeight() : Skin().ScreenHeight());
    inspector_ = std::make_unique<TlxInspector>(*host_, look_.MenuFont, width, height);
}

} // namespace lumbrix
