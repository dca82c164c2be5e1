// engine::NullAudioDevice: plays nothing and records the recent calls, for headless runs and tests. Voices
// count as playing until stopped or until its clock has moved past their end (loops never end). The clock
// moves with Advance, or with the frame clock when the frame loop calls Update; ended voices are forgotten
// and the record keeps the last kMaxCalls calls, so a long headless session stays at a steady size.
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

    static constexpr std::size_t kMaxCalls = 4096;

    // Moves the device clock on and forgets the voices that have ended.
    void Advance(double seconds);
    // Once per frame: the clock moves by the frame's unscaled time.
    void Update() override;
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
    void Record(Call call);
    std::vector<Call> calls_;
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    double clock_ = 0;
};

}  // namespace engine
