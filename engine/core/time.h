// engine::Time: the frame clock shared by the whole game. deltaTime is the unscaled frame time times the
// time scale, with the unscaled time clamped to 1/3 s first; physics steps 0.02 s of scaled time.
#pragma once
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static double time() { return time_; }                  // scaled seconds since start
    static double unscaledTime() { return unscaledTime_; }  // real seconds since start
    static std::uint64_t frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    // Advances the clock by one frame (called by Scene::Frame in step 2).
    static void Advance(float unscaledDelta);
    // Back to launch values (tests).
    static void Reset();

private:
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float timeScale_ = 1;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline std::uint64_t frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
};

}  // namespace engine
