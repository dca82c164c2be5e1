// engine::AudioSource: plays clips on the current AudioDevice. Play starts `clip` from the play position
// `time()` and restarts it if it was playing; PlayOneShot mixes a clip over whatever plays, so quick
// repeats overlap. The volume (0..1) applies at once to everything the source is playing; the pitch only
// to its own clip (a one-shot gets its pitch when it starts).
#pragma once
#include <array>

#include "engine/audio/audio_device.h"
#include "engine/core/behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    void Start() override;  // plays when playOnAwake
    void OnDestroy() override;
    // Copies clip, volume, play position and flags; nothing plays until the copy is started.
    Behaviour* CloneOnto(SceneObject& target) const override;

    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void SetVolume(float v);
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    // The play position in seconds: where the next Play starts, or where the playing clip is now.
    float time() const;
    void SetTime(float seconds);

    void Play();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f, float pitch = 1.0f);
    // Stops the clip and every one-shot of this source.
    void Stop();
    bool isPlaying() const;

private:
    struct OneShot {
        VoiceId voice = 0;
        float scale = 1;
    };
    float volume_ = 1;
    float pitch_ = 1;
    float time_ = 0;
    VoiceId voice_ = 0;
    std::array<OneShot, 8> oneShots_{};
};

}  // namespace engine
