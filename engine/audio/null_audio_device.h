// engine::NullAudioDevice: plays nothing and records every call, for headless runs and tests. Voices count
// as playing until stopped or until Advance has moved its clock past their end (loops never end).
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    struct Call {
        enum class Kind { Play, Stop, SetVolume } kind;
        VoiceId voice = 0;
        std::string clip;  // Play only
        std::size_t startFrame = 0;
        float volume = 0;  // Play and SetVolume
        bool loop = false;
    };

    VoiceId Play(const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    double Position(VoiceId voice) const override;

    // Moves the device clock on (the headless driver may call it with the frame time).
    void Advance(double seconds) { clock_ += seconds; }
    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Volume a live voice plays at now, or -1 for an unknown or ended voice.
    float VolumeOf(VoiceId voice) const;
    int playingCount() const;

private:
    struct Voice {
        VoiceId id;
        AudioClipPtr clip;
        double startClock;
        double startSeconds;
        float volume;
        bool loop;
        bool stopped;
    };
    const Voice* Find(VoiceId id) const;
    bool Live(const Voice& v) const;
    std::vector<Call> calls_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    double clock_ = 0;
};

}  // namespace engine
