// engine::AudioDevice: the seam between audio sources and whatever mixes the sound. A voice is one clip
// playing from a frame; ids are never reused. The process has one current device: a NullAudioDevice until
// the window opens the SDL one (or a test installs its own).
#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint64_t;  // 0 = no voice

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts clip at startFrame; returns 0 when it cannot play (no clip, past the end, no free channel).
    virtual VoiceId Play(const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Playback speed and pitch together (1 as recorded, 2 an octave up); a device may ignore it.
    virtual void SetPitch(VoiceId voice, float pitch) {
        (void)voice;
        (void)pitch;
    }
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Seconds into the clip a voice has reached, or a negative value when unknown.
    virtual double Position(VoiceId voice) const {
        (void)voice;
        return -1;
    }
    // Called once per frame on the frame thread (frees finished voices).
    virtual void Update() {}
    // Holds every voice where it is while the game is stopped (the player left the window); false lets
    // them go on from there. Voices started while paused wait too.
    virtual void SetPaused(bool paused) { (void)paused; }
    virtual bool IsReal() const { return false; }

    static AudioDevice& Current();
    // Installs a device (null puts back a fresh NullAudioDevice); returns the previous one.
    static std::unique_ptr<AudioDevice> Install(std::unique_ptr<AudioDevice> device);
};

}  // namespace engine
