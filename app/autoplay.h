// The autoplay bot: plays as a decent player would. It looks at the wagons on the rails ahead and holds
// the brake while one will be on the track when the cart gets there, takes the continue when offered
// (watching the video), returns to the title after a game over and starts again.
#pragma once
#include <string>
#include <vector>

#include "app/input_log.h"

namespace engine {
class HeadlessInput;
}

namespace app {

class Session;

class Autoplay {
public:
    Autoplay(Session& session, engine::HeadlessInput& input) : session_(session), input_(input) {}
    // Called after every frame: queues the inputs for the next one.
    void Decide(std::vector<LoggedInput>& out);
    // The title is up and the bot is about to start another run.
    bool OnTitle() const;
    // Whether a wagon will be on the cart's track when its rail reaches the cart at the current speed.
    static bool DangerAhead();

private:
    bool TapIfActive(const std::string& name, std::vector<LoggedInput>& out);
    void Hold(bool hold, std::vector<LoggedInput>& out);

    Session& session_;
    engine::HeadlessInput& input_;
    bool holding_ = false;
    int cooldown_ = 0;
    static constexpr int kBrakePointer = 8;
};

}  // namespace app
