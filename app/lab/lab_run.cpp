// The lab's frame loop and what it reads of the run after every frame.
#include "app/lab/lab_run.h"

#include <cmath>
#include <vector>

#include "app/autoplay.h"
#include "app/session.h"
#include "data/DataControl.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/headless_input.h"
#include "player/PlayerControl.h"
#include "run/StageControl.h"

namespace lab {
namespace {

// Follows the run controller from frame to frame and counts what a run is made of.
class RunMeter {
public:
    explicit RunMeter(RunResult& r) : r_(r) {}
    // After a frame of `dt` seconds; true once the run is over.
    bool Observe(float dt) {
        const StageControl* stage = StageControl::_instance;
        if (!stage) return false;
        const bool game = stage->state == GameState::GAME;
        if (game && !started_) started_ = true;
        if (!started_) return false;
        const bool checking = stage->isCheckingGameover, over = stage->isGameover;
        if (game && !checking && !over) r_.seconds += dt * StageControl::GAME_SPEED;
        if (checking && !wasChecking_) {
            const PlayerControl* cart = PlayerControl::_instance;
            death_ = cart && cart->isLastCrashedByJuggernaut ? "juggernaut" : "wagon";
        }
        if (stage->isBoosting && !wasBoosting_) {
            // Coming back from the continue offer straight into a boost: that boost is the continue's.
            if (wasChecking_ && !checking) {
                ++r_.continues;
            } else {
                ++r_.boosts;
            }
        }
        wasChecking_ = checking;
        wasBoosting_ = stage->isBoosting;
        r_.distance = stage->currentRailPassed;
        r_.level = stage->currentLevel + 1;
        r_.coins = DataControl::PLAYER_COIN;
        if (over) {
            r_.death = death_.empty() ? "other" : death_;
            return true;
        }
        return false;
    }
    bool started() const { return started_; }

private:
    RunResult& r_;
    bool started_ = false;
    bool wasChecking_ = false;
    bool wasBoosting_ = false;
    std::string death_;
};

void Feed(const app::LoggedInput& e) {
    const engine::Vec2 at(e.x, e.y);
    if (e.kind == "down") engine::Input::FeedPointerDown(e.id, at);
    if (e.kind == "up") engine::Input::FeedPointerUp(e.id, at);
}

}  // namespace

std::uint64_t RunSeed(std::uint64_t base, std::uint64_t index) {
    std::uint64_t z = base + (index + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool PlayRun(const PlayerChoice& player, const tuning::TuningValues& values, std::uint64_t seed,
             double maxSeconds, RunResult& result, std::string& error) {
    DataControl::ResetSavedValues();
    DataControl::ResetTuning();
    values.Apply();
    app::Options options;
    options.headless = true;
    options.seed = seed;
    options.fps = kLabFps;
    options.inMemory = true;
    auto session = app::Session::Create(options, 1080 / 2, 1920 / 2, error);
    if (!session) return false;

    app::BotStyle style;
    style.brake = player.name == "idle"    ? app::BotStyle::Brake::Idle
                  : player.name == "human" ? app::BotStyle::Brake::Human
                                           : app::BotStyle::Brake::Perfect;
    style.takeContinue = player.takeContinue;
    style.reflexes = player.reflexes;
    style.frameSeconds = 1.0 / kLabFps;
    style.seed = RunSeed(seed, 0x68756d616e);  // the human's draws, apart from the game's generator
    engine::HeadlessInput input(session->scene());
    app::Autoplay bot(*session, input, style);

    result.seed = seed;
    result.player = player.name;
    result.takeContinue = player.takeContinue;
    RunMeter meter(result);
    const float dt = static_cast<float>(1.0 / kLabFps);
    // Reaching the title and every continue offer take a few seconds each; a run that has not even
    // started after a minute of frames never will.
    const auto startFrames = static_cast<std::uint64_t>(60 * kLabFps);
    const auto playFrames = static_cast<std::uint64_t>((maxSeconds + 600) * kLabFps);
    std::vector<app::LoggedInput> pending;
    for (std::uint64_t frame = 0;; ++frame) {
        engine::Input::BeginFrame();
        for (const app::LoggedInput& e : pending) Feed(e);
        pending.clear();
        session->Frame(dt);
        if (meter.Observe(dt)) break;
        if (result.seconds >= maxSeconds) {
            result.death = "cut";
            break;
        }
        if (!meter.started() && frame >= startFrames) {
            error = "the run never started";
            return false;
        }
        if (frame >= startFrames + playFrames) {
            // Frozen for ten minutes past the limit (an offer that never resolves): stop, as cut.
            result.death = "cut";
            break;
        }
        bot.Decide(pending);
    }
    session.reset();
    engine::Time::SetTimeScale(1);
    // Whole milliseconds: the sum of float frame times carries noise no reader needs.
    result.seconds = std::round(result.seconds * 1000) / 1000;
    return true;
}

}  // namespace lab
