// The headless driver: runs a Session with no window at a fixed frame time, playing a script, a bot or a
// recorded input log, writing telemetry, and printing a one-line summary at the end.
// Input commands (tap, down, up, type, hold, release, back, focus) each feed their input into the next
// frame and run that one frame, so two taps in a row are two separate frames.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/input_log.h"
#include "app/options.h"
#include "app/script.h"
#include "app/telemetry.h"
#include "engine/core/math.h"

namespace engine {
class HeadlessInput;
}

namespace app {

class Session;
class Autoplay;
class InputLog;

class HeadlessDriver {
public:
    // What a window adds around each frame: `before` replaces Input::BeginFrame (it pumps the window's
    // events after beginning the input frame), `after` presents and paces.
    struct FrameHooks {
        std::function<void()> before;
        std::function<void()> after;
    };
    HeadlessDriver(Session& session, const Options& options, FrameHooks hooks = {});
    ~HeadlessDriver();
    // Runs to the end; returns the process exit code (0; 2 for a bad script line, replay event or a
    // telemetry file that cannot be written; 3 for an until time-out; 128 + N after signal N).
    int Run();

private:
    void Frame();
    void Queue(LoggedInput e);
    int RunScript(const std::vector<ScriptCommand>& commands);
    // One command; RunCommand hands each kind to its handler below.
    int RunCommand(const ScriptCommand& c);
    void Frames(std::uint64_t n);  // up to n frames, fewer once the run quits
    bool CenterOf(const ScriptCommand& c, const std::string& element, engine::Vec2& at);
    int RunPointer(const ScriptCommand& c);
    int RunType(const ScriptCommand& c);
    int RunPrint(const ScriptCommand& c);
    int RunGet(const ScriptCommand& c);
    int RunSet(const ScriptCommand& c);
    int RunHold(const ScriptCommand& c);
    int RunVideo(const ScriptCommand& c);
    int RunUntil(const ScriptCommand& c);
    bool Holds(const Condition& condition);
    void WriteTelemetry(bool forced);
    void TelemetryFailed(bool running);
    static std::string Reason();
    std::string Summary() const;
    void Error(const ScriptCommand& c, const std::string& why);

    Session& session_;
    Options options_;
    float frameTime_;
    std::unique_ptr<engine::HeadlessInput> input_;
    std::unique_ptr<Autoplay> bot_;
    std::unique_ptr<InputLog> log_;
    Telemetry telemetry_;
    std::string telemetryLine_;  // the line being written, its storage kept from frame to frame
    std::ofstream telemetryFile_;
    bool telemetryEachFrame_ = true;
    std::string telemetryError_;  // why the telemetry file cannot be written, once it cannot
    std::string replayError_;     // "FILE:LINE: reason" of a replayed event the game could not take
    bool quit_ = false;
    std::uint64_t frames_ = 0;
    std::string scriptName_;
    FrameHooks hooks_;
    std::vector<LoggedInput> pending_;
    std::unique_ptr<InputLog> replay_;
    std::size_t replayIndex_ = 0;
    int runs_ = 0;
    std::vector<int> distances_;
    // The pointer id of the finger held on the play area by `hold`.
    static constexpr int kHoldPointer = 7;
};

}  // namespace app
