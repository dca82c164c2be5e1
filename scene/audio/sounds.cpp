// Additive and noise synthesis of the game's clips, each made once and cached.
#include "scene/audio/sounds.h"

#include <algorithm>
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

// The game's own noise: the sounds must never draw from the engine's generator, which the run's rules use.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

std::size_t Frames(float seconds) {
    return static_cast<std::size_t>(seconds * kSampleRate);
}

// A one-pole low-pass coefficient for a cut-off frequency.
float LowPass(float hz) {
    return 1.0f - std::exp(-kTau * hz / kSampleRate);
}

// Noise through a band (the difference of two low-passes), under an attack and an exponential decay.
void AddBand(std::vector<float>& out, float start, float length, float gain, float lowHz, float highHz,
             float attack, float decay, std::uint32_t seed) {
    const std::size_t from = Frames(start), n = Frames(length);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    Noise noise(seed);
    const float hi = LowPass(highHz), lo = LowPass(lowHz);
    float a = 0, b = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float w = noise.Next();
        a += (w - a) * hi;
        b += (a - b) * lo;
        const float env = std::min(1.0f, t / attack) * std::exp(-t * decay);
        out[from + i] += gain * env * (a - b);
    }
}

// A sine whose frequency glides exponentially from f0 to f1 over the length, under a decay.
void AddSweep(std::vector<float>& out, float start, float length, float f0, float f1, float gain,
              float attack, float decay, float harmonics = 0) {
    const std::size_t from = Frames(start), n = Frames(length);
    if (out.size() < from + n) out.resize(from + n, 0.0f);
    float phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float f = f0 * std::pow(f1 / f0, t / length);
        phase += kTau * f / kSampleRate;
        const float env = std::min(1.0f, t / attack) * std::exp(-t * decay);
        out[from + i] += gain * env * (std::sin(phase) + harmonics * std::sin(2 * phase));
    }
}

// Inharmonic partials ringing down: struck metal.
void AddRing(std::vector<float>& out, float start, float length, float base, float gain, float decay) {
    static constexpr float kRatios[] = {1.0f, 2.76f, 5.40f, 8.93f};
    static constexpr float kLevels[] = {1.0f, 0.6f, 0.35f, 0.2f};
    for (int k = 0; k < 4; ++k)
        AddSweep(out, start, length, base * kRatios[k], base * kRatios[k] * 0.98f, gain * kLevels[k], 0.001f,
                 decay * (1.0f + 0.5f * k));
}

// Scales samples to a peak, with a short fade at the end so that the clip never stops on a click.
void ToPeak(std::vector<float>& samples, float peak) {
    float top = 0;
    for (float x : samples) top = std::max(top, std::fabs(x));
    const float k = top > 0 ? peak / top : 0;
    const std::size_t fade = std::min(samples.size(), Frames(0.01f));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t left = samples.size() - i;
        samples[i] *= k * (left < fade ? static_cast<float>(left) / static_cast<float>(fade) : 1.0f);
    }
}

using Synth = std::vector<float> (*)();

// A one-shot of a known length, synthesised when its samples are first needed (or on a worker, see
// Prepared): a headless run, which never mixes, never pays for it.
engine::AudioClipPtr AtPeak(const char* name, float seconds, float peak, Synth make) {
    const std::size_t frames = Frames(seconds);
    return std::make_shared<engine::AudioClip>(name, frames, kSampleRate, 1, [make, frames, peak] {
        std::vector<float> s = make();
        s.resize(frames, 0.0f);
        ToPeak(s, peak);
        return engine::AudioClip::ToPcm(s);
    });
}

// A loop of whole seconds plus a seam: every partial is a whole number of cycles a second and the last
// part of the synthesis is cross-faded into the first, so the clip repeats without a click.
engine::AudioClipPtr Loop(const char* name, float seconds, float peak, Synth make) {
    // The clip is the whole seconds; the rest of the synthesis is the seam.
    const std::size_t n = Frames(seconds), x = n - std::min(n, Frames(std::floor(seconds)));
    return std::make_shared<engine::AudioClip>(name, n - x, kSampleRate, 1, [make, n, x, peak] {
        std::vector<float> s = make();
        s.resize(n, 0.0f);
        // The last x samples fade into the first x: the loop ends where it begins.
        for (std::size_t i = 0; i < x && i < n - x; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(x);
            s[i] = s[i] * w + s[n - x + i] * (1.0f - w);
        }
        s.resize(n - x);
        float top = 0;
        for (float v : s) top = std::max(top, std::fabs(v));
        const float k = top > 0 ? peak / top : 0;
        for (float& v : s) v *= k;
        return engine::AudioClip::ToPcm(s);
    });
}

// Where a real device will play it, a clip is made on a worker while the game loads, as the tune is.
engine::AudioClipPtr Prepared(const engine::AudioClipPtr& clip) {
    if (engine::AudioDevice::Current().IsReal()) clip->PrepareInBackground();
    return clip;
}

// Where a part of a sum ends: the synthesis grows the clip to the last part's end.
std::size_t End(float start, float length) {
    return Frames(start) + Frames(length);
}

// A sum of tones and noise under a soft limit, of a known length, synthesised when first needed as the
// one-shots above are.
engine::AudioClipPtr Limited(const char* name, std::size_t frames, Synth make) {
    return std::make_shared<engine::AudioClip>(name, frames, kSampleRate, 1, [make, frames] {
        std::vector<float> s = make();
        s.resize(frames, 0.0f);
        for (float& x : s) x = std::tanh(x);
        return engine::AudioClip::ToPcm(s);
    });
}

}  // namespace

engine::AudioClipPtr Coin() {
    static const auto clip = Limited("coin", std::max(End(0.0f, 0.12f), End(0.07f, 0.35f)), [] {
        std::vector<float> s;
        AddTone(s, 0.0f, 0.12f, 1318.5f, 0.35f, 18);
        AddTone(s, 0.07f, 0.35f, 1975.5f, 0.35f, 9);
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr Button() {
    static const auto clip =
        Limited("button", std::max({Frames(0.16f), End(0.16f, 0.09f), End(0.16f, 0.03f)}), [] {
            std::vector<float> s = Silence(0.16f);
            AddTone(s, 0.16f, 0.09f, 880.0f, 0.3f, 45);
            AddNoise(s, 0.16f, 0.03f, 0.25f, 120, 0.5f);
            return s;
        });
    return Prepared(clip);
}

engine::AudioClipPtr Denied() {
    static const auto clip =
        Limited("denied", std::max({End(0.0f, 0.09f), End(0.1f, 0.14f), End(0.0f, 0.03f)}), [] {
            std::vector<float> s;
            AddTone(s, 0.0f, 0.09f, 233.1f, 0.45f, 30);
            AddTone(s, 0.1f, 0.14f, 174.6f, 0.45f, 24);
            AddNoise(s, 0.0f, 0.03f, 0.12f, 90, 0.3f);
            return s;
        });
    return Prepared(clip);
}

engine::AudioClipPtr Fever() {
    static const auto clip = Limited("fever", std::max(Frames(0.6f), End(0.0f, 0.6f)), [] {
        std::vector<float> s = Silence(0.6f);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            const float f = 200.0f + 900.0f * t;
            s[i] = 0.25f * std::sin(kTau * f * t) * std::sin(std::numbers::pi_v<float> * t / 0.6f);
        }
        AddNoise(s, 0.0f, 0.6f, 0.12f, 2, 0.2f);
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr FeverEat() {
    static const auto clip = Limited("fever eat", std::max(End(0.0f, 0.3f), End(0.0f, 0.25f)), [] {
        std::vector<float> s;
        AddNoise(s, 0.0f, 0.3f, 0.7f, 14, 0.35f);
        AddTone(s, 0.0f, 0.25f, 110.0f, 0.5f, 16);
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr Crash() {
    static const auto clip = AtPeak("crash", 0.9f, 0.7f, [] {
        std::vector<float> s;
        AddBand(s, 0.0f, 0.9f, 1.0f, 150, 4000, 0.002f, 6, 0xC4A5u);    // the body giving way
        AddSweep(s, 0.0f, 0.6f, 95, 38, 0.9f, 0.003f, 7);               // the thud
        AddRing(s, 0.01f, 0.8f, 310, 0.25f, 5);                         // bent metal
        AddBand(s, 0.12f, 0.5f, 0.45f, 800, 6000, 0.004f, 9, 0x5A17u);  // a second crunch
        AddRing(s, 0.15f, 0.6f, 540, 0.12f, 7);
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr Smash() {
    static const auto clip = AtPeak("smash", 0.35f, 0.5f, [] {
        std::vector<float> s;
        AddBand(s, 0.0f, 0.35f, 1.0f, 300, 5000, 0.001f, 16, 0x77A1u);
        AddRing(s, 0.0f, 0.35f, 420, 0.35f, 12);
        AddSweep(s, 0.0f, 0.2f, 140, 70, 0.5f, 0.002f, 20);
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr Explosion() {
    static const auto clip = AtPeak("explosion", 1.3f, 0.75f, [] {
        std::vector<float> s;
        AddSweep(s, 0.0f, 0.8f, 75, 28, 1.0f, 0.004f, 4.5f);             // the push of air
        AddBand(s, 0.0f, 1.3f, 1.1f, 40, 1400, 0.003f, 3.2f, 0xB007u);   // the roar
        AddBand(s, 0.0f, 0.25f, 0.6f, 1200, 8000, 0.001f, 18, 0x0B1Au);  // the crack
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr BoostStart() {
    static const auto clip = AtPeak("boost start", 0.8f, 0.55f, [] {
        std::vector<float> s;
        AddSweep(s, 0.0f, 0.7f, 180, 1200, 0.6f, 0.05f, 2.5f, 0.3f);
        AddSweep(s, 0.05f, 0.65f, 270, 1800, 0.3f, 0.05f, 3.0f);
        AddBand(s, 0.0f, 0.8f, 0.8f, 500, 7000, 0.2f, 3.5f, 0x800Bu);
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr BoostEnd() {
    static const auto clip = AtPeak("boost end", 0.55f, 0.4f, [] {
        std::vector<float> s;
        AddSweep(s, 0.0f, 0.55f, 900, 220, 0.6f, 0.01f, 4.0f, 0.2f);
        AddBand(s, 0.0f, 0.5f, 0.5f, 200, 3000, 0.01f, 7, 0xE0Du);
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr BrakeLoop() {
    static const auto clip = Loop("brake", 1.05f, 0.45f, [] {
        // Metal on metal: a squeal of a few partials wavering at 7 Hz over filtered grinding noise.
        std::vector<float> s(Frames(1.05f), 0.0f);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            const float wobble = std::sin(kTau * 7 * t);
            const float squeal = std::sin(kTau * 2400 * t + 2.5f * wobble) +
                                 0.5f * std::sin(kTau * 3610 * t + 3.0f * wobble) +
                                 0.3f * std::sin(kTau * 1203 * t + 1.0f * wobble);
            s[i] = 0.5f * squeal * (0.8f + 0.2f * std::sin(kTau * 3 * t));
        }
        AddBand(s, 0.0f, 1.05f, 1.2f, 1500, 9000, 0.0001f, 0, 0xB4A7u);
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr JuggernautLoop() {
    static const auto clip = Loop("juggernaut", 1.05f, 0.7f, [] {
        // A heavy engine that chugs eight times a second, under a two-tone horn.
        std::vector<float> s(Frames(1.05f), 0.0f);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            const float chug = 0.55f + 0.45f * std::sin(kTau * 8 * t);
            float engine = 0;
            for (int h = 1; h <= 6; ++h) engine += std::sin(kTau * 55.0f * h * t) / static_cast<float>(h);
            const float horn = (t < 0.5f ? 1.0f : 0.0f) * std::sin(kTau * 440 * t) +
                               (t >= 0.5f ? 1.0f : 0.0f) * std::sin(kTau * 370 * t);
            const float hornEnv = std::min(1.0f, std::fmod(t, 0.5f) * 40.0f) *
                                  std::min(1.0f, (0.5f - std::fmod(t, 0.5f)) * 40.0f);
            s[i] = 0.7f * chug * engine + 0.25f * hornEnv * (horn + 0.3f * std::sin(kTau * 3 * 440 * t));
        }
        AddBand(s, 0.0f, 1.05f, 0.5f, 30, 400, 0.0001f, 0, 0x1099u);
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr Record() {
    static const auto clip = AtPeak("record", 1.17f, 0.5f, [] {
        // A rising arpeggio ending on a held chord.
        std::vector<float> s;
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i) AddTone(s, 0.09f * static_cast<float>(i), 0.9f, notes[i], 0.3f, 4.5f);
        AddTone(s, 0.36f, 0.7f, 1318.5f, 0.2f, 5);
        return s;
    });
    return Prepared(clip);
}

engine::AudioClipPtr Purchase() {
    static const auto clip = AtPeak("purchase", 0.63f, 0.5f, [] {
        // The till: a rattle of coins and two bright bells.
        std::vector<float> s;
        AddBand(s, 0.0f, 0.12f, 0.5f, 2000, 9000, 0.001f, 30, 0xC011u);
        AddTone(s, 0.03f, 0.4f, 1567.98f, 0.35f, 9);
        AddTone(s, 0.13f, 0.5f, 2093.0f, 0.35f, 7);
        AddRing(s, 0.13f, 0.4f, 2600, 0.08f, 10);
        return s;
    });
    return Prepared(clip);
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
