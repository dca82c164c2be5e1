// engine::AudioClip: a sound held in memory as interleaved signed 16-bit PCM with its sample rate and
// channel count. Clips are shared (sources and the device hold them by shared_ptr) and never change.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<std::int16_t> samples, int sampleRate, int channels);
    // From float samples in [-1, 1] (clamped).
    static std::shared_ptr<AudioClip> FromFloat(std::string name, const std::vector<float>& samples,
                                                int sampleRate, int channels);

    const std::string& name() const { return name_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frames() const {
        return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0;
    }
    float length() const {
        return sampleRate_ > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate_) : 0;
    }
    // The frame nearest to a time in seconds, clamped to the clip.
    std::size_t FrameAt(float seconds) const;

private:
    std::string name_;
    std::vector<std::int16_t> samples_;
    int sampleRate_;
    int channels_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
