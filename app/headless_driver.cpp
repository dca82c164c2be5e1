// The headless driver's loop: inputs queued by the script, the bot or a replay go into the next frame,
// then the session runs that frame and telemetry is written.
#include "app/headless_driver.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <numeric>

#include "app/autoplay.h"
#include "app/input_log.h"
#include "app/session.h"
#include "app/stop_signal.h"
#include "app/tuning_registry.h"
#include "data/DataControl.h"
#include "engine/audio/audio_device.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/headless_input.h"
#include "engine/ui/ui.h"
#include "platform/local_ad_network.h"
#include "platform/local_game_services.h"
#include "platform/local_platform.h"
#include "run/StageControl.h"

namespace app {
namespace {

// The element that carries the brake: a finger held anywhere on it brakes.
constexpr const char* kPlayArea = "PlayArea";

// %g drops trailing zeros, so a component of 1.0 prints as 1 and 0.5 as 0.5.
std::string ColorText(const engine::Color& c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g,%g,%g,%g", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace

// Applies one input event to the game (and is the only place that does, so a replay is exact).
class InputApplier {
public:
    explicit InputApplier(Session& s) : session_(s) {}
    // Returns an empty string when the event was taken, else the reason it was not. Frame decides
    // what a reason means: it ends a replay, but a queued input is only logged and passed over.
    std::string Apply(const LoggedInput& e) {
        const engine::Vec2 p(e.x, e.y);
        if (e.kind == "down") {
            engine::Input::FeedPointerDown(e.id, p);
        } else if (e.kind == "up") {
            engine::Input::FeedPointerUp(e.id, p);
        } else if (e.kind == "move") {
            engine::Input::FeedPointerMove(e.id, p);
        } else if (e.kind == "keydown") {
            engine::Input::FeedKeyDown(static_cast<engine::Key>(e.id));
        } else if (e.kind == "keyup") {
            engine::Input::FeedKeyUp(static_cast<engine::Key>(e.id));
        } else if (e.kind == "text") {
            engine::Input::FeedText(e.text);
        } else if (e.kind == "type") {
            // The text holds the element's name, the separator 0x1f and the new content, as
            // RunType builds it. Without a separator the whole text is the name and the field is
            // emptied.
            const auto split = e.text.find('\x1f');
            const std::string name = e.text.substr(0, split);
            engine::HeadlessInput input(session_.scene());
            engine::UIInputField* field = nullptr;
            try {
                field = input.FindElement(name).Get<engine::UIInputField>();
            } catch (const std::exception& missing) {
                // The exception becomes a returned reason here, so a missing element goes through
                // Frame's error handling instead of unwinding the whole run.
                return missing.what();
            }
            if (!field) return "\"" + name + "\" is not an input field";
            field->ActivateInputField();
            field->SetText(split == std::string::npos ? "" : e.text.substr(split + 1));
            field->DeactivateInputField();
        } else if (e.kind == "focus") {
            session_.scene().QueueFocus(e.id != 0);
        } else if (e.kind == "mode") {
            // The text is the kind and then the mode, so "rewarded flaky" makes rewarded videos
            // flaky. Offline wins over flaky, neither word means Ready, and a text that does not
            // begin with "rewarded" is about interstitials.
            const bool offline = e.text.find("offline") != std::string::npos;
            const bool flaky = e.text.find("flaky") != std::string::npos;
            const auto kind = e.text.rfind("rewarded", 0) == 0 ? platform::AdOverlayKind::RewardedVideo
                                                               : platform::AdOverlayKind::Interstitial;
            session_.platform().ads->SetMode(kind, offline ? platform::LocalAdMode::Offline
                                                   : flaky ? platform::LocalAdMode::Flaky
                                                           : platform::LocalAdMode::Ready);
        } else if (e.kind == "video") {
            auto& overlay = session_.platform().ads->Overlay();
            if (!overlay.IsShowing()) return "no advert is showing";
            if (e.text == "finish") {
                // A millisecond more than what is left, so that rounding cannot stop the advert
                // just short of its end.
                overlay.Advance(overlay.SecondsLeft() + 0.001);
            } else {
                overlay.Close();
            }
        } else if (e.kind == "signin") {
            session_.platform().gameServices->SetSignInBehaviour(
                e.text == "yes" ? platform::SignInBehaviour::Accept : platform::SignInBehaviour::Refuse);
        } else if (e.kind == "set") {
            // Split at the first space only, so the value may hold spaces itself. With no space
            // the value is empty.
            const auto space = e.text.find(' ');
            return SetTuning(e.text.substr(0, space),
                             space == std::string::npos ? "" : e.text.substr(space + 1));
        }
        return "";
    }

private:
    Session& session_;
};

// input_ is made before bot_, which keeps a reference to it, and the header declares them in that
// order so that the bot is destroyed first. A replay or script is not loaded here but in Run,
// which can turn a bad file into an exit code.
HeadlessDriver::HeadlessDriver(Session& session, const Options& options, FrameHooks hooks)
    : session_(session),
      options_(options),
      frameTime_(static_cast<float>(1.0 / options.fps)),
      input_(std::make_unique<engine::HeadlessInput>(session.scene())),
      log_(std::make_unique<InputLog>()),
      hooks_(std::move(hooks)) {
    log_->seed = options.seed.value_or(0);
    log_->fps = options.fps;
    telemetryEachFrame_ = options.telemetryEvery != "dump";
    if (!options.telemetry.empty()) {
        // Cleared first so that Reason cannot report an older, unrelated error. A failed open is
        // only noted here; Run prints it and returns 2 before any frame is played.
        errno = 0;
        telemetryFile_.open(options.telemetry);
        if (!telemetryFile_) telemetryError_ = "cannot be written (" + Reason() + ")";
    }
    if (options.autoplay) bot_ = std::make_unique<Autoplay>(session, *input_);
}

// Defined here because the header only forward-declares Autoplay and HeadlessInput, and a
// unique_ptr needs the complete type to delete its object.
HeadlessDriver::~HeadlessDriver() = default;

// Plays one frame in a fixed order: gather the inputs, begin the input frame, apply them, run the
// session, count, write telemetry, and last let the bot look. What the bot decides therefore acts
// one frame after what it saw.
void HeadlessDriver::Frame() {
    // The swap trades buffers with pending_, so both keep their storage from frame to frame, and
    // whatever is queued while this frame runs waits for the next one.
    static thread_local std::vector<LoggedInput> now;
    now.clear();
    now.swap(pending_);
    // Marks where the queued inputs end and the replayed ones begin, and which log event is the
    // first of this frame. The error handling below needs both to find the event's line.
    const std::size_t queued = now.size(), firstReplayed = replayIndex_;
    if (replay_) {
        // Relies on the log being in frame order: the index only moves forward, past the events
        // stamped with the current frame.
        while (replayIndex_ < replay_->events.size() && replay_->events[replayIndex_].frame == frames_) {
            now.push_back(replay_->events[replayIndex_++]);
        }
    }
    // The input frame has to begin before the events are applied, so that they count as this
    // frame's input.
    if (hooks_.before) {
        hooks_.before();
    } else {
        engine::Input::BeginFrame();
    }
    InputApplier applier(session_);
    for (std::size_t i = 0; i < now.size(); ++i) {
        LoggedInput& e = now[i];
        // Commands and the bot queue their events with frame 0. The real number is stamped here,
        // so a recording holds the frame in which each event was applied and a replay feeds it at
        // the same count.
        e.frame = frames_;
        const std::string err = applier.Apply(e);
        if (!err.empty() && i >= queued && replayError_.empty()) {
            // A replay must play exactly as recorded: an event the game cannot take ends it.
            const std::size_t index = firstReplayed + (i - queued);
            // With 2 queued inputs and firstReplayed 10, i = 3 is log event 11. The line is 0 when
            // the log has no line number for that event.
            const int line = index < replay_->lines.size() ? replay_->lines[index] : 0;
            replayError_ = options_.replay + ":" + std::to_string(line) + ": " + err;
            quit_ = true;
        } else if (!err.empty()) {
            engine::Log::Line("input ignored: " + err);
        }
        if (!options_.record.empty()) log_->Add(e);
    }
    // Taken before the session runs, so that the changes can be told afterwards: a run is counted
    // only in the frame that enters GAME, and a distance is noted only in the frame where
    // isGameover turns true. Testing the state alone would count every frame.
    const bool wasGame = StageControl::_instance && StageControl::_instance->state == GameState::GAME;
    const bool wasOver = StageControl::_instance && StageControl::_instance->isGameover;
    session_.Frame(frameTime_);
    if (!hooks_.before) engine::AudioDevice::Current().Update();  // a window's pump does it in a window
    if (hooks_.after) hooks_.after();
    ++frames_;
    if (StageControl* stage = StageControl::_instance) {
        if (!wasGame && stage->state == GameState::GAME) ++runs_;
        if (!wasOver && stage->isGameover) distances_.push_back(stage->currentRailPassed);
    }
    if (telemetryFile_.is_open() && telemetryEachFrame_) WriteTelemetry(false);
    // The signal is looked at once a frame, so the current frame is finished and Run still gets to
    // save.
    if (StopSignal() != 0) quit_ = true;
    if (bot_) bot_->Decide(pending_);
    // frames_ has already been raised, so a limit of 3 runs the frames stamped 0, 1 and 2.
    if (options_.frames && frames_ >= *options_.frames) quit_ = true;
    if (session_.scene().quitRequested()) quit_ = true;
    // A distance is noted as soon as a run is over, but the title comes later. Waiting for it lets
    // the bot walk through the game-over screens of the last run before quitting.
    if (bot_ && options_.runs && static_cast<int>(distances_.size()) >= *options_.runs && bot_->OnTitle())
        quit_ = true;
}

// Nothing reaches the game until the next Frame, so a command that must act at once follows this
// with Frames(1).
void HeadlessDriver::Queue(LoggedInput e) {
    pending_.push_back(std::move(e));
}

// Means something only if the caller cleared errno just before the operation that failed.
std::string HeadlessDriver::Reason() {
    return errno != 0 ? std::strerror(errno) : "unknown reason";
}

// After a failure the file is closed, and the stored error makes each later call return at once.
// The stream buffers its output, so a failure may show some lines after the one that caused it.
void HeadlessDriver::WriteTelemetry(bool) {
    if (!telemetryError_.empty()) return;
    telemetry_.Collect(session_.scene());
    errno = 0;
    telemetryLine_.clear();
    telemetry_.AppendJsonLine(telemetryLine_);
    telemetryLine_ += '\n';
    telemetryFile_ << telemetryLine_;
    if (!telemetryFile_) TelemetryFailed(true);
}

// The reason is read first, before the message and the close can change errno. The stored text
// also tells RunUntil that the run was cut short, and makes Run return 2 if no other code is set.
void HeadlessDriver::TelemetryFailed(bool running) {
    // What was asked for can no longer be written: say so at once and end the run (the record is still
    // saved as on quitting).
    telemetryError_ = "write failed (" + Reason() + ")";
    std::cerr << "trundlo: telemetry " << options_.telemetry << ": " << telemetryError_
              << (running ? "; the run stops\n" : "\n");
    telemetryFile_.close();
    quit_ = true;
}

bool HeadlessDriver::Holds(const Condition& c) {
    if (c.kind != Condition::Kind::Compare) {
        telemetry_.RefreshPopups();  // a popup condition needs nothing else
        const auto& p = telemetry_.popups();
        const bool live = std::find(p.begin(), p.end(), c.field) != p.end();
        return c.kind == Condition::Kind::Popup ? live : !live;
    }
    telemetry_.Collect(session_.scene());
    // An unknown field makes the condition false rather than an error, so an until on it runs to
    // its time-out, which then says that there is no such field.
    const std::string* v = telemetry_.Find(c.field);
    return v && Compare(*v, c.op, c.value);
}

void HeadlessDriver::Error(const ScriptCommand& c, const std::string& why) {
    std::cerr << scriptName_ << ":" << c.line << ": " << why << " (in '" << c.text << "')\n";
}

void HeadlessDriver::Frames(std::uint64_t n) {
    for (std::uint64_t i = 0; i < n && !quit_; ++i) Frame();
}

// The centre of the command's element, or false with the error written.
bool HeadlessDriver::CenterOf(const ScriptCommand& c, const std::string& element, engine::Vec2& at) {
    try {
        at = input_->CenterOf(element);
        return true;
    } catch (const std::exception& e) {
        Error(c, e.what());
        return false;
    }
}

int HeadlessDriver::RunPointer(const ScriptCommand& c) {
    engine::Vec2 at;
    if (!CenterOf(c, c.name, at)) return 2;
    // A tap passes both tests and puts press and release into the same frame, in that order; Down
    // queues only the press and Up only the release.
    if (c.op != ScriptOp::Up) Queue({0, "down", engine::Input::kMousePointerId, at.x, at.y, ""});
    if (c.op != ScriptOp::Down) Queue({0, "up", engine::Input::kMousePointerId, at.x, at.y, ""});
    Frames(1);
    return 0;
}

// The field is checked before anything is queued. The same failure inside InputApplier would only
// be logged as an ignored input and the script would go on; here it names the script line and ends
// the script with 2.
int HeadlessDriver::RunType(const ScriptCommand& c) {
    try {
        if (!input_->FindElement(c.name).Get<engine::UIInputField>()) {
            Error(c, "\"" + c.name + "\" is not an input field");
            return 2;
        }
    } catch (const std::exception& e) {
        Error(c, e.what());
        return 2;
    }
    Queue({0, "type", 0, 0, 0, c.name + '\x1f' + c.argument});
    Frames(1);
    return 0;
}

int HeadlessDriver::RunPrint(const ScriptCommand& c) {
    try {
        engine::SceneObject& o = input_->FindElement(c.name);
        // An input field is tried before a label, so that its own text is printed and not that of
        // some label below it. White stands in for the colour when the field has no text
        // component.
        if (auto* field = o.Get<engine::UIInputField>()) {
            const engine::UIText* label = field->textComponent.get();
            std::cout << c.name << ": text=" << field->text()
                      << " color=" << ColorText(label ? label->color : engine::Color::White()) << "\n";
        } else if (auto* text = o.GetInChildren<engine::UIText>()) {
            std::cout << c.name << ": text=" << text->text() << " color=" << ColorText(text->color) << "\n";
        } else {
            Error(c, "\"" + c.name + "\" is neither a text label nor an input field");
            return 2;
        }
    } catch (const std::exception& e) {
        Error(c, e.what());
        return 2;
    }
    return 0;
}

int HeadlessDriver::RunGet(const ScriptCommand& c) {
    const auto v = GetTuning(c.name);
    if (!v) {
        Error(c, "unknown tuning value '" + c.name + "'");
        return 2;
    }
    std::cout << c.name << " = " << *v << "\n";
    return 0;
}

// Changes the value at once, without the queue and without running a frame, so later commands
// already see it.
int HeadlessDriver::RunSet(const ScriptCommand& c) {
    if (!GetTuning(c.name)) {
        Error(c, "unknown tuning value '" + c.name + "'");
        return 2;
    }
    const std::string err = SetTuning(c.name, c.argument);
    if (!err.empty()) {
        Error(c, err);
        return 2;
    }
    // As this change did not pass through Frame, it is recorded here. frames_ is the number of the
    // next frame: after 90 frames the event is stamped 90, and a replay applies it before that
    // frame runs. The text has the "name value" form that InputApplier splits.
    if (!options_.record.empty()) log_->Add({frames_, "set", 0, 0, 0, c.name + " " + c.argument});
    return 0;
}

int HeadlessDriver::RunHold(const ScriptCommand& c) {
    engine::Vec2 at;
    if (!CenterOf(c, kPlayArea, at)) return 2;
    // The finger has its own id, 7, apart from the 8 of the bot's brake. Hold sends only the
    // press, so the finger stays down over the following frames until Release sends the matching
    // up.
    Queue({0, c.op == ScriptOp::Hold ? "down" : "up", kHoldPointer, at.x, at.y, ""});
    Frames(1);
    return 0;
}

int HeadlessDriver::RunVideo(const ScriptCommand& c) {
    // Checked here as well as in InputApplier, so that a script gets an error with its line
    // instead of an ignored input.
    if (!session_.platform().ads->Overlay().IsShowing()) {
        Error(c, "no advert is showing");
        return 2;
    }
    Queue({0, "video", 0, 0, 0, c.op == ScriptOp::VideoFinish ? "finish" : "close"});
    Frames(1);
    return 0;
}

int HeadlessDriver::RunUntil(const ScriptCommand& c) {
    // Rounded up, so the wait is not shorter than asked: at 50 frames a second 0.05 s is 2.5
    // frames and the limit is 3. The condition is tested before each frame and once more after the
    // last, so one that already holds costs no frame.
    const auto limit = static_cast<std::uint64_t>(std::ceil(c.number / frameTime_));
    for (std::uint64_t i = 0; !Holds(c.condition); ++i) {
        // A stop signal or a telemetry failure is not a time-out. Run reports both and sets the
        // exit code itself. After any other quit the condition can no longer come true, and that
        // is reported like a time-out.
        if (quit_ && (StopSignal() != 0 || !telemetryError_.empty())) return 0;
        if (i >= limit || quit_) {
            // These are the values that Holds has just collected, so the message shows what the
            // condition was judged on.
            const std::string* v = telemetry_.Find(c.condition.field);
            std::string now = v ? *v : "(no such field)";
            if (c.condition.kind != Condition::Kind::Compare) {
                now.clear();
                for (const auto& p : telemetry_.popups()) now += (now.empty() ? "" : ",") + p;
                now = "popups [" + now + "]";
            } else {
                now = c.condition.field + " = " + now;
            }
            std::cerr << scriptName_ << ":" << c.line << ": until timed out after " << c.number << " s; "
                      << now << " (in '" << c.text << "')\n";
            return 3;
        }
        Frame();
    }
    return 0;
}

int HeadlessDriver::RunCommand(const ScriptCommand& c) {
    switch (c.op) {
        case ScriptOp::Wait:
            // Rounded to the nearest frame, unlike until: at 50 frames a second 0.025 s is 1.25
            // frames and runs one.
            Frames(static_cast<std::uint64_t>(std::llround(c.number / frameTime_)));
            return 0;
        case ScriptOp::Frames:
            Frames(static_cast<std::uint64_t>(c.number));
            return 0;
        case ScriptOp::Tap:
        case ScriptOp::Down:
        case ScriptOp::Up:
            return RunPointer(c);
        case ScriptOp::Type:
            return RunType(c);
        case ScriptOp::Print:
            return RunPrint(c);
        case ScriptOp::Get:
            return RunGet(c);
        case ScriptOp::Set:
            return RunSet(c);
        case ScriptOp::Hold:
        case ScriptOp::Release:
            return RunHold(c);
        case ScriptOp::Back:
            Queue({0, "keydown", static_cast<int>(engine::Key::Escape), 0, 0, ""});
            Queue({0, "keyup", static_cast<int>(engine::Key::Escape), 0, 0, ""});
            Frames(1);
            return 0;
        case ScriptOp::FocusLost:
        case ScriptOp::FocusGained:
            Queue({0, "focus", c.op == ScriptOp::FocusGained ? 1 : 0, 0, 0, ""});
            Frames(1);
            return 0;
        case ScriptOp::AdsRewarded:
        case ScriptOp::AdsInterstitial:
            // No frame is run for this. The mode waits in the queue and is applied at the start of
            // the next frame, ahead of the input of the command that follows. The sign-in answer
            // below works the same way.
            Queue({0, "mode", 0, 0, 0,
                   std::string(c.op == ScriptOp::AdsRewarded ? "rewarded " : "interstitial ") + c.name});
            return 0;
        case ScriptOp::VideoFinish:
        case ScriptOp::VideoClose:
            return RunVideo(c);
        case ScriptOp::SignIn:
            Queue({0, "signin", 0, 0, 0, c.name});
            return 0;
        case ScriptOp::Until:
            return RunUntil(c);
        case ScriptOp::Dump:
            // When telemetry is not written each frame, this is the only place its lines come
            // from.
            if (telemetryFile_.is_open()) WriteTelemetry(true);
            return 0;
        case ScriptOp::Quit:
            quit_ = true;
            return 0;
    }
    return 0;
}

// A quit skips the remaining commands without an error. A command's own failure code stops the
// script at once, but Run still goes on to save.
int HeadlessDriver::RunScript(const std::vector<ScriptCommand>& commands) {
    for (const auto& c : commands) {
        if (quit_) break;
        if (const int code = RunCommand(c); code != 0) return code;
    }
    return 0;
}

std::string HeadlessDriver::Summary() const {
    const StageControl* stage = StageControl::_instance;
    char buf[256];
    std::snprintf(buf, sizeof buf, "frames %llu, runs %d, best %d, last %d, coins %d%s",
                  static_cast<unsigned long long>(frames_), runs_, DataControl::RECORD_BEST,
                  DataControl::RECORD_LAST, DataControl::PLAYER_COIN, stage ? "" : " (no stage)");
    // The save problem is added outside the fixed buffer, since its text can have any length.
    if (!session_.SaveProblem().empty()) return buf + std::string(", NOT SAVED: ") + session_.SaveProblem();
    return buf;
}

// Errors found before the first frame return 2 straight away. Once frames have run, each ending
// goes through the same saving and reporting below, where the first non-zero code is kept and only
// a signal replaces it.
int HeadlessDriver::Run() {
    int code = 0;
    if (!telemetryError_.empty()) {
        std::cerr << "trundlo: telemetry " << options_.telemetry << ": " << telemetryError_ << "\n";
        return 2;
    }
    if (!options_.replay.empty()) {
        std::string err;
        auto log = InputLog::Load(options_.replay, err);
        if (!log) {
            std::cerr << "trundlo: " << err << "\n";
            return 2;
        }
        replay_ = std::make_unique<InputLog>(std::move(*log));
        const std::uint64_t last = replay_->events.empty() ? 0 : replay_->events.back().frame;
        // One past the last event's frame, so that this event is still applied: a log ending in
        // frame 120 runs 121 frames. An empty log runs one.
        const std::uint64_t end = options_.frames ? *options_.frames : last + 1;
        while (!quit_ && frames_ < end) Frame();
    } else if (!options_.script.empty()) {
        scriptName_ = options_.script;
        // The whole script is parsed before its first command runs, so a bad line is reported with
        // nothing played.
        const ParsedScript script = LoadScript(options_.script);
        if (script.error) {
            std::cerr << *script.error << "\n";
            return 2;
        }
        code = RunScript(script.commands);
    } else if (bot_ || options_.frames) {
        while (!quit_) Frame();
    } else {
        // With nothing to play, show that the game boots and stands on its title.
        for (int i = 0; i < 3 * 45 && !quit_; ++i) Frame();
    }
    const bool saved = session_.SaveOnQuit();
    if (!saved && code == 0) code = 2;
    if (telemetryFile_.is_open()) {
        errno = 0;
        // Lines still in the stream's buffer may fail only now. Without this flush a full disk
        // could go unnoticed and the run would return 0.
        telemetryFile_.flush();
        if (!telemetryFile_) TelemetryFailed(false);
    }
    if (!replayError_.empty()) {
        std::cerr << replayError_ << "\n";
        if (code == 0) code = 2;
    }
    if (!telemetryError_.empty() && code == 0) code = 2;
    if (const int signal = StopSignal(); signal != 0) {
        std::cerr << "trundlo: stopped by "
                  << (signal == SIGINT    ? "SIGINT"
                      : signal == SIGTERM ? "SIGTERM"
                                          : "a signal")
                  << (saved ? "; the record is saved\n" : "; the record could not be saved\n");
        // Follows the shell's convention and overrides any earlier code: SIGINT, 2, gives 130 and
        // SIGTERM, 15, gives 143.
        code = 128 + signal;
    }
    if (!options_.record.empty()) {
        std::string err;
        // Saved even after a failed script or a signal, so that such a run can be replayed. A
        // failure here changes only a code of 0.
        if (!log_->Save(options_.record, err)) {
            std::cerr << "trundlo: " << err << "\n";
            if (code == 0) code = 2;
        }
    }
    std::cout << Summary() << "\n";
    if (bot_ && !distances_.empty()) {
        // Sorted as a copy, which leaves distances_ in the order of the runs.
        std::vector<int> d = distances_;
        std::sort(d.begin(), d.end());
        // The 0.0 makes the sum a double; with a plain 0 it would be added up as an int.
        const double mean = std::accumulate(d.begin(), d.end(), 0.0) / static_cast<double>(d.size());
        // An even count takes the mean of the two middle values: 10, 20, 40 and 90 give 30. An odd
        // count takes the middle one.
        const double median = d.size() % 2 ? d[d.size() / 2] : (d[d.size() / 2 - 1] + d[d.size() / 2]) / 2.0;
        std::printf("distance over %zu runs: min %d, median %g, max %d, mean %.1f\n", d.size(), d.front(),
                    median, d.back(), mean);
    }
    return code;
}

}  // namespace app
