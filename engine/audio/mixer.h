// engine::Mixer: the software mix every real device plays. A fixed table of voices (a clip, a play position,
// a volume and a pitch each) is summed in float, then held under -1 dBFS by the Limiter, so that however
// many sounds land at once the output never clips. Volume changes glide over a few milliseconds (no clicks
// when a loop follows the game every frame); a pitch resamples the clip. Nothing is allocated while it
// renders. The mixer has no lock: a device that renders on another thread guards it with its own.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/limiter.h"

namespace engine {

class Mixer {
public:
    Mixer(int sampleRate, int channels, std::size_t maxVoices);

    // Starts a voice under the caller's id; false when the clip cannot play or every voice is busy.
    bool Start(VoiceId id, const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop);
    void Stop(VoiceId id);
    void SetVolume(VoiceId id, float volume);
    // Playback speed and pitch together: 2 plays an octave up and twice as fast (clamped to 1/8..8).
    void SetPitch(VoiceId id, float pitch);
    bool Playing(VoiceId id) const;
    // Seconds into its clip a voice has reached, or -1 for a voice that is not playing.
    double Position(VoiceId id) const;
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // Lets go of the clips of voices that have ended. Call it where freeing memory is allowed (the frame
    // thread), never from the render thread.
    void ReleaseEnded();
    int playingCount() const;

    // Mixes the next frames (channels interleaved) into out, overwriting it.
    void Render(float* out, std::size_t frames);
    void Render(std::int16_t* out, std::size_t frames);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const Limiter& limiter() const { return limiter_; }

private:
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        const std::int16_t* pcm = nullptr;
        std::size_t frames = 0;
        int clipChannels = 1;
        double pos = 0;   // in clip frames
        double rate = 1;  // clip frames per output frame at pitch 1
        float pitch = 1;
        float volume = 1;  // target
        float gain = 1;    // what it plays at now, gliding to volume
        bool loop = false;
        bool ended = true;
    };
    static constexpr std::size_t kBlock = 256;
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void MixVoice(Voice& v, float* out, std::size_t frames);

    int sampleRate_;
    int channels_;
    float glide_;  // per-frame share of the way to a new volume
    bool paused_ = false;
    std::vector<Voice> voices_;
    Limiter limiter_;
    std::vector<float> block_;  // kBlock frames of scratch for the 16-bit render
};

}  // namespace engine
