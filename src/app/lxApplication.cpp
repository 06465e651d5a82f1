/*
 * Takes the player from its start options to a running splash scene, and later releases what it
 * loaded. Start attaches the resource pack, resolves the quest to a loose file or an archive,
 * enters its folder, picks the skin and only then builds the scenes, which need the finished
 * launch_ and the skin. LoadResources wraps the engine's render callback so that fonts and button
 * frames load after the first frame. A step that fails ends Start with false, which StartFailed
 * tells afterwards.
 */
#include "app/lxApplication.h"

#include "app/lxAppendedQuest.h"
#include "app/lxMainScene.h"
#include "app/lxSkinChoice.h"
#include "app/lxSplashScene.h"
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "base/dataFolder.h"
#include "engine/moxCore.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <utility>

namespace lumbrix {

using namespace cp1251_literals;
namespace fs = std::filesystem;

namespace {

// The file name as the player's messages show it.
std::string ShownName(const fs::path& file) {
    return cp1251::FromUtf8(file.string());
}

} // namespace

TlxApplication::TlxApplication(fs::path quest_file, bool debug, bool log,
                               std::unique_ptr<ImoxPlatform> platform, TlxStartOptions options)
    : TmoxApplication(kScreenWidth, kScreenHeight, true, "Lumbrix", std::move(platform)),
      quest_path_(std::move(quest_file)), options_(std::move(options)) {
    gCore->SetFPS(kFramesPerSecond);
    launch_.Debug = debug;
    launch_.Log = log;
    launch_.Fresh = options_.Fresh;
}

// Members are destroyed before the base class, so scenes left to the base would outlive skin_ and
// defaults_, which they refer to.
TlxApplication::~TlxApplication() {
    // The scenes hold the skin and the defaults.
    FreeScenes();
}

void TlxApplication::ShowFatalError(std::string_view text) {
    gCore->LogString(text);
    std::cerr << "lumbrix: " << cp1251::ToUtf8(text) << "\n";
    gCore->ShowMessageBox("Lumbrix: ОШИБКА"_cp, text, TmoxMessageIcon::Error);
}

bool TlxApplication::Initialize() {
    start_failed_ = !Start();
    return !start_failed_;
}

bool TlxApplication::Start() {
    const fs::path program = options_.ProgramPath.empty() ? ProgramPath() : options_.ProgramPath;
    const fs::path pack = FindDataFile(program.parent_path(), kResourcePackName);
    if (pack.empty()) {
        ShowFatalError(std::string("Не найдены ресурсы (файл "_cp) + kResourcePackName +
                       std::string("). Что-то явно не так."_cp));
        return false;
    }
    if (!gCore->AttachPack(pack, 0)) {
        ShowFatalError(std::string("Файл "_cp) + kResourcePackName + std::string(" испорчен"_cp));
        return false;
    }

    std::error_code ec;
    if (quest_path_.empty() || !fs::is_regular_file(quest_path_, ec)) {
        ShowFatalError(std::string("Файл "_cp) + ShownName(quest_path_) +
                       std::string(" не найден."_cp));
        return false;
    }
    // The quest's folder becomes the current one below: a relative name
    // would then lead nowhere.
    if (fs::path absolute = fs::absolute(quest_path_, ec); !ec)
        quest_path_ = absolute.lexically_normal();

    const std::string extension = cp1251::Lower(quest_path_.extension().string());
    // Empty means a loose quest file; a value is where the archive begins inside quest_path_, so 0
    // for a plain ".qsz".
    std::optional<std::uint64_t> offset;
    if (extension == ".qsz") {
        offset = 0;
    } else if (extension == ".exe") {
        launch_.ExeMode = true;
        // The tag is not looked at for ".exe": the last four bytes count as the offset either way.
        const std::optional<TlxQuestTrailer> trailer = ReadQuestTrailer(quest_path_);
        // A file too short for a trailer has no archive either.
        offset = trailer ? std::uint64_t{trailer->Offset} : ~std::uint64_t{0};
    } else if (extension != ".qst" && extension != ".qs1" && extension != ".qs2") {
        // A program file with a quest of its own carries no ".exe" name here.
        const std::optional<TlxQuestTrailer> trailer = ReadQuestTrailer(quest_path_);
        // Without the tag, a file of any other extension, such as "story.txt", is opened as a
        // loose quest file.
        if (trailer && trailer->Tagged) {
            launch_.ExeMode = true;
            offset = trailer->Offset;
        }
    }
    if (offset) {
        if (!MountQuestArchive(*offset))
            return false;
    } else {
        launch_.QuestFile = cp1251::PathFromUtf8(quest_path_.string());
    }
    // Must follow the mount: Packed and QuestFile decide which folder is entered.
    EnterQuestFolder();

    // ChooseSkin gets ShowFatalError as its way to report, so a null skin ends the start without a
    // further message here.
    skin_ =
        ChooseSkin(launch_.Packed, [this](const std::string& message) { ShowFatalError(message); });
    if (!skin_)
        return false;
    settings_ = TlxSettingsStore(DefaultSettingsFile());
    // A problem with the settings is only logged and does not stop the start.
    if (!settings_.Problem().empty())
        gCore->LogString(settings_.Problem());
    if (options_.ForceWindowed) {
        gCore->SetWindowed(true);
    } else {
        // Either side is enough for full screen: a skin that does not ask for it still gets it
        // when the reader's FullScreen is 1. A window needs both to decline.
        gCore->SetWindowed(!skin_->Fullscreen() && settings_.Settings().FullScreen == 0);
    }
    gCore->SetScreenWidth(skin_->ScreenWidth());
    gCore->SetScreenHeight(skin_->ScreenHeight());

    AddScene("splash", std::make_unique<TlxSplashScene>(*this, *skin_, defaults_, launch_.ExeMode));
    auto main = std::make_unique<TlxMainScene>(*this, *skin_, defaults_, launch_);
    main->SetSeed(options_.Seed);
    main->SetAnswerObserver(options_.AnswerObserver);
    if (!options_.SaveFolder.empty())
        main->SetSaveFolder(options_.SaveFolder);
    main->SetSettingsStore(&settings_);
    if (const char* speech = std::getenv("LUMBRIX_SPEECH"))
        main->SetSpeechOutput(speech);
    AddScene("main", std::move(main));
    // Comes last, once both scenes are registered under their names.
    SwitchTo("splash");
    return true;
}

// Packed, QuestFile and Carrier are set only after the archive is attached and a quest file found
// in it, so a failure leaves launch_ still describing an unpacked quest.
bool TlxApplication::MountQuestArchive(std::uint64_t offset) {
    const std::string shown = ShownName(quest_path_);
    if (!gCore->AttachPack(quest_path_, offset)) {
        ShowFatalError(std::string("Файл "_cp) + shown + std::string(" испорчен"_cp));
        return false;
    }
    std::string found;
    // The first mask group with a match wins, so "main.qs1" is taken before "game.qst", and a file
    // of any other name only when neither group matches.
    for (const char* masks : kPackedQuestMasks) {
        found = gCore->FindPackedFile(masks);
        if (!found.empty())
            break;
    }
    if (found.empty()) {
        // The archive was already attached by now, so it is taken off again before giving up.
        gCore->DetachPack(quest_path_);
        ShowFatalError(std::string("Ошибка формата QSZ"_cp));
        return false;
    }
    launch_.QuestFile = found;
    launch_.Packed = true;
    launch_.Carrier = quest_path_;
    return true;
}

// Errors go to ec and are dropped: if the folder cannot be entered, the current one stays and the
// start goes on.
void TlxApplication::EnterQuestFolder() {
    std::error_code ec;
    if (!launch_.Packed) {
        fs::current_path(quest_path_.parent_path(), ec);
        return;
    }
    // The folder of the entry inside the archive, usually none.
    const std::size_t slash = launch_.QuestFile.find_last_of("/\\");
    // For "story/main.qst" the part before the last slash, "story", is entered; an entry without a
    // slash leaves the current folder alone.
    if (slash != std::string::npos)
        fs::current_path(cp1251::PathToUtf8(launch_.QuestFile.substr(0, slash)), ec);
}

void TlxApplication::LoadResources() {
    engine_started_ = true;
    // The splash needs the skin's textures only: the fonts and button frames
    // are made once its first frame is on the screen, while it is shown.
    if (skin_)
        skin_->LoadTextureResources();
    // The init capture copies the callback in place before the assignment, so render() calls the
    // engine's own drawing and not this wrapper again.
    gCore->OnRender = [this, render = gCore->OnRender] {
        // In timing mode, nothing more is drawn after the first frame, should the callback be
        // called again before the loop ends.
        if (first_frame_shown_ && options_.ExitAfterFirstFrame)
            return;
        render();
        // Later frames leave here, so the steps below run once, after the first frame is drawn.
        if (first_frame_shown_)
            return;
        first_frame_shown_ = true;
        if (options_.ExitAfterFirstFrame) {
            // The loop ends without waiting for or drawing another frame.
            gCore->SetFPS(0);
            Terminate();
            return;
        }
        if (skin_)
            skin_->LoadFontAndFrameResources();
    };
}

void TlxApplication::Finalize() {
    if (first_frame_shown_ && options_.ExitAfterFirstFrame) {
        // The loop has presented the first frame and ended: the start-up
        // benchmark takes this time, which leaves out the shutdown.
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        // Printed before the skin is released, so a slow release cannot delay the line; endl also
        // flushes it at once.
        std::cout << "first frame "
                  << std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()
                  << std::endl;
    }
    defaults_.Clear();
    skin_.reset();
}

} // namespace lumbrix
