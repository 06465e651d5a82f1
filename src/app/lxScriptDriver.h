#pragma once
// Plays a script's commands into a running application: each becomes input
// events of the scripted window, with frames between them as a person's
// hand would leave, or a wait, a picture of a frame, or the main pane's
// text written to a file. A command that cannot be carried out stops the
// run; the end of the script ends the program.

#include "app/lxScript.h"
#include "app/lxScriptPlatform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

class TmoxApplication;
class TlxMainScene;

class TlxScriptDriver : public IlxScriptInput {
public:
    // `script_name` names the script in messages, which go to `errors`.
    TlxScriptDriver(std::vector<TlxScriptCommand> commands, std::string script_name,
                    std::ostream& errors);

    // The application the commands go to, before it runs; `clock` is the
    // scripted platform's.
    void Attach(TmoxApplication& application, ImoxClock& clock);
    // Asked for further commands once the given ones are carried out: false
    // ends the run, as the end of a script does.
    using TCommandSource = std::function<bool(TlxScriptCommand& command)>;
    void SetCommandSource(TCommandSource source) { source_ = std::move(source); }

    bool NextEvent(TmoxRawEvent& event) override;
    void FrameReady(ImoxRenderBackend& backend) override;

    // A command could not be carried out (its message has been written).
    bool Failed() const { return failed_; }
    // Every command has been carried out.
    bool Completed() const { return !failed_ && next_ == commands_.size(); }
    // The line of the first command not carried out; 0 when there is none.
    int PendingLine() const;

private:
    struct TStep {
        bool Frame = false; // let one frame run
        TmoxRawEvent Event;
    };

    void Execute(const TlxScriptCommand& command);
    void Click(int x, int y, int button);
    void Key(const std::vector<int>& modifiers, int usage, const std::string& text);
    void Type(const std::string& text);
    void WriteText(const TlxScriptCommand& command);
    void Fail(int line, const std::string& message);
    void Push(const TmoxRawEvent& event) { steps_.push_back({false, event}); }
    void PushFrame() { steps_.push_back({true, {}}); }
    TlxMainScene* MainScene() const;

    std::vector<TlxScriptCommand> commands_;
    TCommandSource source_;
    std::string script_name_;
    std::ostream& errors_;
    TmoxApplication* application_ = nullptr;
    ImoxClock* clock_ = nullptr;

    std::size_t next_ = 0;
    std::deque<TStep> steps_;
    std::optional<std::uint32_t> wait_until_;
    // The shot to take of the next frame shown: file and line.
    std::optional<std::pair<std::string, int>> shot_;
    bool failed_ = false;
    bool finished_ = false;
};

} // namespace lumbrix
