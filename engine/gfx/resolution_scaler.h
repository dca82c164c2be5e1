// engine::ResolutionScaler: picks the scale at which the 3D world is rendered from how long recent frames
// took. Frames that run long for a while lower it a step (the fill cost falls with the square of the scale);
// frames that would still fit at the next step up, for longer, raise it again; a step down that did not make
// frames quicker is taken back. The UI is never scaled.
// Plain arithmetic on reported times, so it runs and is tested headless.
#pragma once
#include <array>

namespace engine {

class ResolutionScaler {
public:
    // The scales it moves between, full first.
    static constexpr std::array<float, 5> kSteps{1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
    // Frames averaged before a decision, and the frames a step up waits for after any change.
    static constexpr int kWindow = 15;
    static constexpr int kRiseWait = 90;
    // Shares of the frame budget: above kLower on average the scale steps down; it steps up when the
    // average, grown to the next scale's pixel count, would stay under kRaise.
    static constexpr double kLower = 0.6;
    static constexpr double kRaise = 0.45;
    // A step down must pay: when the first window at the lower scale is not at least this much quicker
    // than the one that asked for it (the frame was bound by something else than pixels), the scale goes
    // back up and stays for kHoldOff frames.
    static constexpr double kMinGain = 0.1;
    static constexpr int kHoldOff = 450;

    // One frame's work in seconds (the window's pump to its present, without the pacing sleep) against
    // the frame budget in seconds. Times that are not positive finite numbers, and a budget that is not,
    // are ignored.
    void Report(double workSeconds, double budgetSeconds);
    float scale() const { return kSteps[static_cast<std::size_t>(step_)]; }
    // Back to full scale with nothing measured.
    void Reset();

private:
    void Change(int step);

    int step_ = 0;
    double sum_ = 0;       // work of the frames counted so far in the current window
    int counted_ = 0;      // frames in it
    int sinceChange_ = 0;  // frames since the scale last changed
    double lowered_ = 0;   // the average that asked for the last step down, until the next window judges it
    int holdOff_ = 0;      // frames left before another step down may be tried
};

}  // namespace engine
