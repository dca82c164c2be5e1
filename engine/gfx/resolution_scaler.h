// engine::ResolutionScaler: picks the scale at which the 3D world is rendered from how long recent frames
// took. Frames that run long for a while (a fifth of them and more) lower it (the fill cost falls with the
// square of the scale), as far as the pixels' share of the overrun asks, in one step; frames that would still
// fit at the next step up, for longer, raise it again; a step down that did not make frames quicker is taken
// back. The UI is never scaled. Plain arithmetic on reported times, so it runs and is tested headless.
#pragma once
#include <array>

namespace engine {

class ResolutionScaler {
public:
    // The scales it moves between, full first. Below full scale the world is stretched over the window,
    // a pass over every pixel of its own, so the first step down is a large one: a small one would hardly
    // pay for it. Half scale is the floor: lower, the carts and wagons blur into blocks.
    static constexpr std::array<float, 4> kSteps{1.0f, 0.75f, 0.6f, 0.5f};
    // Frames measured before a decision, and the frames a step up waits for after any change.
    static constexpr int kWindow = 15;
    static constexpr int kRiseWait = 90;
    // A window is judged by its kJudged-th quickest frame (0 first): the 12th of 15, so the slowest fifth
    // of its frames is what it answers to. A frame rate that holds its slow frames under the budget needs
    // the scale to see them, not only the middle frame; yet a lone slow frame (a spawn, a glyph, another
    // program on the machine) or three in a window do not move it.
    static constexpr int kJudged = 11;
    static_assert(kJudged >= 0 && kJudged < kWindow);
    // Shares of the frame budget for the judged frame: above kLower the scale steps down, to the step at
    // which the frames would take kAim if their whole cost were pixels (at least one step; the next window
    // goes on if that was not enough); it steps up when the judged frame, grown to the next scale's pixel
    // count (only its pixel share grows, as the last step down that paid measured it), would stay under
    // kRaise. The aim is well under half the budget so that the slowest frames,
    // not only the judged one, stay under half of it.
    static constexpr double kLower = 0.42;
    static constexpr double kAim = 0.35;
    static constexpr double kRaise = 0.3;
    // A step down must pay: when the first window at the lower scale is not at least this much quicker
    // than the one that asked for it (the frame was bound by something else than pixels), the scale goes
    // back to where it was and stays for kHoldOff frames.
    static constexpr double kMinGain = 0.1;
    static constexpr int kHoldOff = 450;

    // One frame's work in seconds (the window's pump to its present, without the pacing sleep) against
    // the frame budget in seconds. Times that are not positive finite numbers, and a budget that is not,
    // are ignored.
    void Report(double workSeconds, double budgetSeconds);
    float scale() const { return kSteps[static_cast<std::size_t>(step_)]; }
    // Back to full scale with nothing measured.
    void Reset();
    // The share of a full-scale frame's work that is the world's pixels, as the last step down that paid
    // measured it (1 until one has: the way up then assumes the whole frame grows with the pixels).
    double pixelShare() const { return pixelShare_; }

private:
    void Change(int step);
    // From a frame's share at two scales, how much of it grows with the pixels.
    void Learn(double fromScale, double fromShare, double toScale, double toShare);
    // How much longer a frame at scale `from` would be at scale `to`.
    double Growth(double from, double to) const;
    // The judged share of the budget of the window just filled.
    double WindowShare();

    int step_ = 0;
    std::array<double, kWindow> shares_{};  // the current window's frames, as shares of the budget
    int counted_ = 0;                       // frames in it
    int sinceChange_ = 0;                   // frames since the scale last changed
    double lowered_ = 0;  // the share that asked for the last step down, until the next window judges it
    int from_ = 0;        // the step it came down from
    int holdOff_ = 0;     // frames left before another step down may be tried
    double pixelShare_ = 1;
};

}  // namespace engine
