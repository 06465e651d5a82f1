#pragma once
// The player's application: finds the quest's files, mounts the resource
// pack and a packed quest's archive, picks the skin and the screen, and
// registers the splash scene (shown first) and the main scene. A start-up
// failure is shown in a message box and stops the program.

#include "app/lxQuestLaunch.h"
#include "app/lxReaderSettings.h"
#include "engine/moxPlatform.h"
#include "engine/scenes/moxApplication.h"
#include "game/lxHostAnswers.h"
#include "gui/lxDefaultLook.h"
#include "gui/lxSkin.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

inline constexpr const char* kResourcePackName = "lumbrix.pak";
// Searched in this order for the main quest file of a packed quest.
inline constexpr const char* kPackedQuestMasks[] = {
    "main.qst;main.qs1;main.qs2", "game.qst;game.qs1;game.qs2", "*.qst;*.qs1;*.qs2"};

// How the program was started, beyond the command line.
struct TlxStartOptions {
    // The program's file, beside which "lumbrix.pak" is looked for; empty:
    // the running program's.
    std::filesystem::path ProgramPath;
    // A window of the logical screen's size whatever the skin asks for.
    bool ForceWindowed = false;
    // End the frame loop once the first frame has been shown, and print the
    // time of the steady clock then ("first frame NANOSECONDS"): start-up timing.
    bool ExitAfterFirstFrame = false;
    // The random numbers of the quest; none: the system's.
    std::optional<std::uint32_t> Seed;
    // Save slots in this folder instead of beside the quest.
    std::filesystem::path SaveFolder;
    // Told of the reader's answers (a record being written); not owned.
    IlxAnswerObserver* AnswerObserver = nullptr;
    // Start the quest afresh, not where the last session stopped.
    bool Fresh = false;
};

class TlxApplication : public TmoxApplication {
public:
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;
    static constexpr int kFramesPerSecond = 120;

    // `quest_file` is a path on disk as the system spells it. Without a
    // platform the system's is used.
    TlxApplication(std::filesystem::path quest_file, bool debug, bool log,
                   std::unique_ptr<ImoxPlatform> platform = nullptr, TlxStartOptions options = {});
    ~TlxApplication() override;

    // The text (cp1251) goes to the engine log, to standard error and into a
    // message box with the error sign over the window.
    void ShowFatalError(std::string_view text);

    // What the main scene plays; complete once Initialize has succeeded.
    const TlxQuestLaunch& Launch() const { return launch_; }
    // Null until Initialize has chosen one, and after Finalize.
    const TlxSkin* Skin() const { return skin_.get(); }
    TlxDefaultLook& Defaults() { return defaults_; }
    // The reader's settings, read at the start.
    TlxSettingsStore& Settings() { return settings_; }
    // Initialize refused to start.
    bool StartFailed() const { return start_failed_; }
    // The window and the device came up.
    bool EngineStarted() const { return engine_started_; }

protected:
    bool Initialize() override;
    void LoadResources() override;
    void Finalize() override;

private:
    bool Start();
    // Mounts the quest's archive at `offset` and finds its main file.
    bool MountQuestArchive(std::uint64_t offset);
    void EnterQuestFolder();

    std::filesystem::path quest_path_;
    TlxStartOptions options_;
    TlxQuestLaunch launch_;
    std::unique_ptr<TlxSkin> skin_;
    TlxDefaultLook defaults_;
    TlxSettingsStore settings_;
    bool start_failed_ = false;
    bool engine_started_ = false;
    bool first_frame_shown_ = false;
};

} // namespace lumbrix
