// The autoplay bot: plays as a decent player would. It looks at the wagons on the rails ahead and holds
// the brake while one will be on the track when the cart gets there, takes the continue when offered
// (watching the video), returns to the title after a game over and starts again. A style makes it play
// like another kind of player: with a person's reflexes, never braking, or declining the continue.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/human_reflex.h"
#include "app/input_log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class HeadlessInput;
class SceneObject;
}  // namespace engine
class UI_GameOverPopup;
class UI_GameRetryPopup;

namespace app {

class Session;

struct BotStyle {
    enum class Brake {
        Perfect,  // brakes exactly while danger is ahead
        Human,    // the same sight through a HumanReflex
        Idle,     // never touches the screen during a run
    };
    Brake brake = Brake::Perfect;
    bool takeContinue = true;  // watch the video when the continue is offered, or turn it down
    ReflexTimes reflexes;
    double frameSeconds = 1.0 / 45;
    std::uint64_t seed = 0;  // the human's misses
};

class Autoplay {
public:
    Autoplay(Session& session, engine::HeadlessInput& input, const BotStyle& style = {});
    ~Autoplay();
    // Called after every frame: queues the inputs for the next one.
    void Decide(std::vector<LoggedInput>& out);
    // The title is up and the bot is about to start another run.
    bool OnTitle() const;
    // Whether a wagon will be on the cart's track when its rail reaches the cart at the current speed.
    static bool DangerAhead();

private:
    bool TapIfActive(const std::string& name, std::vector<LoggedInput>& out);
    void Hold(bool hold, std::vector<LoggedInput>& out);
    bool PlayAreaCenter(engine::Vec2& at);
    bool WantsBrake(bool boosting);

    Session& session_;
    engine::HeadlessInput& input_;
    BotStyle style_;
    std::unique_ptr<HumanReflex> reflex_;
    engine::Ref<engine::SceneObject> playArea_;
    std::vector<UI_GameRetryPopup*> offers_;  // the popups read after a crash (kept for their room)
    std::vector<UI_GameOverPopup*> overs_;
    bool holding_ = false;
    int cooldown_ = 0;
    static constexpr int kBrakePointer = 8;
};

}  // namespace app
