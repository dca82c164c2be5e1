// Additive and noise synthesis of the game's clips, each made once and cached.
#include "scene/audio/sounds.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/audio/audio_device.h"

namespace scene::sounds {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate), 0.0f);
}

// A plucked tone: a few harmonics under an exponential decay.
void AddTone(std::vector<float>& out, float start, float length, float freq, float gain, float decay) {
    const auto from = static_cast<std::size_t>(start * kSampleRate);
    const auto n = static_cast<std::size_t>(length * kSampleRate);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float env = std::exp(-t * decay) * std::min(1.0f, t * 400.0f);
        const float s = std::sin(kTau * freq * t) + 0.35f * std::sin(kTau * 2 * freq * t) +
                        0.12f * std::sin(kTau * 3 * freq * t);
        out[from + i] += gain * env * s;
    }
}

void AddNoise(std::vector<float>& out, float start, float length, float gain, float decay, float lowpass) {
    const auto from = static_cast<std::size_t>(start * kSampleRate);
    const auto n = static_cast<std::size_t>(length * kSampleRate);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    std::uint32_t state = 0x12345678u;
    float filtered = 0;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const float white = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        filtered += (white - filtered) * lowpass;
        const float t = static_cast<float>(i) / kSampleRate;
        out[from + i] += gain * std::exp(-t * decay) * filtered;
    }
}

engine::AudioClipPtr Make(const char* name, std::vector<float> samples) {
    for (float& s : samples) s = std::tanh(s);  // soft limit
    return engine::AudioClip::FromFloat(name, samples, kSampleRate, 1);
}

}  // namespace

engine::AudioClipPtr Coin() {
    static const auto clip = [] {
        std::vector<float> s;
        AddTone(s, 0.0f, 0.12f, 1318.5f, 0.35f, 18);
        AddTone(s, 0.07f, 0.35f, 1975.5f, 0.35f, 9);
        return Make("coin", std::move(s));
    }();
    return clip;
}

engine::AudioClipPtr Button() {
    static const auto clip = [] {
        std::vector<float> s = Silence(0.16f);
        AddTone(s, 0.16f, 0.09f, 880.0f, 0.3f, 45);
        AddNoise(s, 0.16f, 0.03f, 0.25f, 120, 0.5f);
        return Make("button", std::move(s));
    }();
    return clip;
}

engine::AudioClipPtr Denied() {
    static const auto clip = [] {
        std::vector<float> s;
        AddTone(s, 0.0f, 0.09f, 233.1f, 0.45f, 30);
        AddTone(s, 0.1f, 0.14f, 174.6f, 0.45f, 24);
        AddNoise(s, 0.0f, 0.03f, 0.12f, 90, 0.3f);
        return Make("denied", std::move(s));
    }();
    return clip;
}

engine::AudioClipPtr Fever() {
    static const auto clip = [] {
        std::vector<float> s = Silence(0.6f);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            const float f = 200.0f + 900.0f * t;
            s[i] = 0.25f * std::sin(kTau * f * t) * std::sin(std::numbers::pi_v<float> * t / 0.6f);
        }
        AddNoise(s, 0.0f, 0.6f, 0.12f, 2, 0.2f);
        return Make("fever", std::move(s));
    }();
    return clip;
}

engine::AudioClipPtr FeverEat() {
    static const auto clip = [] {
        std::vector<float> s;
        AddNoise(s, 0.0f, 0.3f, 0.7f, 14, 0.35f);
        AddTone(s, 0.0f, 0.25f, 110.0f, 0.5f, 16);
        return Make("fever eat", std::move(s));
    }();
    return clip;
}

engine::AudioClipPtr Music() {
    // eight bars of a bouncy minor riff with a bass line; loops seamlessly (every note ends in the bar)
    static constexpr float kBeat = 60.0f / 132.0f;
    // Tens of milliseconds of synthesis: made on a worker where a real device will play it, and never
    // where nothing will (headless runs only need its length).
    static const auto clip = [] {
        auto c = std::make_shared<engine::AudioClip>(
            "music", static_cast<std::size_t>(kBeat * 32 * kSampleRate), kSampleRate, 1, [] {
                const float lead[] = {440, 523.25f, 587.33f, 659.25f, 587.33f, 523.25f, 440, 392};
                const float bass[] = {110, 110, 98, 98, 87.31f, 87.31f, 98, 98};
                std::vector<float> s = Silence(kBeat * 32);
                for (int bar = 0; bar < 8; ++bar) {
                    for (int step = 0; step < 4; ++step) {
                        const float t = (bar * 4 + step) * kBeat;
                        AddTone(s, t, kBeat * 0.9f, bass[bar], 0.22f, 5);
                        if ((step + bar) % 2 == 0)
                            AddTone(s, t, kBeat * 0.8f, lead[(bar + step) % 8], 0.12f, 7);
                        AddNoise(s, t, 0.05f, step % 2 == 0 ? 0.10f : 0.05f, 60, 0.9f);
                    }
                }
                s.resize(static_cast<std::size_t>(kBeat * 32 * kSampleRate));
                for (float& x : s) x = std::tanh(x);  // soft limit, as every clip
                return engine::AudioClip::ToPcm(s);
            });
        return engine::AudioClipPtr(std::move(c));
    }();
    if (engine::AudioDevice::Current().IsReal()) clip->PrepareInBackground();
    return clip;
}

}  // namespace scene::sounds
