// engine::AudioClip: a sound held in memory as interleaved signed 16-bit PCM with its sample rate and
// channel count. Clips are shared (sources and the device hold them by shared_ptr) and never change. A clip
// may be made of a known length by a function that runs when its samples are first read (or earlier, on a
// worker thread, after PrepareInBackground): a long synthesised tune costs nothing where nothing plays it.
// Without threads (the browser) there is no worker: PrepareInBackground makes it at once on the caller's
// thread, and a clip nobody prepared is made on first read.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    using Maker = std::function<std::vector<std::int16_t>()>;

    AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate, int channels);
    // frames long; make() gives the samples (padded or cut to the length) when they are first needed.
    AudioClip(std::string name, std::size_t frames, int sampleRate, int channels, Maker make);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    // From float samples in [-1, 1] (clamped).
    static std::shared_ptr<AudioClip> FromFloat(std::string name, const std::vector<float>& samples,
                                                int sampleRate, int channels);
    // Float samples in [-1, 1] (clamped) as 16-bit PCM.
    static std::vector<std::int16_t> ToPcm(const std::vector<float>& samples);

    const std::string& name() const { return name_; }
    // Makes them first if they are not made yet (waiting for the worker if it is at it).
    const std::vector<std::int16_t>& samples() const;
    // Starts making the samples on a worker thread now; harmless when they are made or being made. Without
    // threads it makes them before it returns.
    void PrepareInBackground() const;
    bool made() const { return made_.load(std::memory_order_acquire); }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }
    float length() const {
        return sampleRate_ > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate_) : 0;
    }
    // The frame nearest to a time in seconds, clamped to the clip.
    std::size_t FrameAt(float seconds) const;

private:
    std::string name_;
    mutable std::vector<std::int16_t> samples_;
    int sampleRate_;
    int channels_;
    std::size_t frames_ = 0;
    mutable std::atomic<bool> made_{true};
    mutable std::mutex mutex_;  // guards the making below
    mutable Maker make_;
    mutable std::future<std::vector<std::int16_t>> pending_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
