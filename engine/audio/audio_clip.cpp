// AudioClip construction and frame lookup.
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate, int channels)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels > 0 ? channels : 1) {
    // A trailing partial frame could never play; drop it so every frame is whole.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
    frames_ = samples_.size() / static_cast<std::size_t>(channels_);
}

AudioClip::AudioClip(std::string name, std::size_t frames, int sampleRate, int channels, Maker make)
    : name_(std::move(name)),
      sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      channels_(channels > 0 ? channels : 1),
      frames_(frames),
      made_(false),
      make_(std::move(make)) {}

AudioClip::~AudioClip() {
    if (pending_.valid()) pending_.wait();  // the worker only runs the maker; let it finish
}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (made_.load(std::memory_order_acquire)) return samples_;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!made_.load(std::memory_order_relaxed)) {
        samples_ = pending_.valid() ? pending_.get() : (make_ ? make_() : std::vector<std::int16_t>{});
        samples_.resize(frames_ * static_cast<std::size_t>(channels_), 0);
        make_ = nullptr;
        made_.store(true, std::memory_order_release);
    }
    return samples_;
}

void AudioClip::PrepareInBackground() const {
#ifdef TRUNDLO_NO_THREADS
    // No worker to hand it to: made now, where the caller can afford the pause (a loading screen), rather
    // than where it first plays (the tap that starts a run).
    static_cast<void>(samples());
#else
    if (made_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (made_.load(std::memory_order_relaxed) || pending_.valid() || !make_) return;
    pending_ = std::async(std::launch::async, make_);
#endif
}

std::vector<std::int16_t> AudioClip::ToPcm(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    return pcm;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, const std::vector<float>& samples,
                                                int sampleRate, int channels) {
    return std::make_shared<AudioClip>(std::move(name), ToPcm(samples), sampleRate, channels);
}

std::size_t AudioClip::FrameAt(float seconds) const {
    if (!(seconds > 0)) return 0;
    // Nearest frame: a float time like 0.16 is a hair short of its exact frame.
    const double f = std::floor(static_cast<double>(seconds) * sampleRate_ + 0.5);
    return std::min(static_cast<std::size_t>(f), frames());
}

}  // namespace engine
