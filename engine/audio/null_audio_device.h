// engine::NullAudioDevice: plays nothing and records the recent calls, for headless runs and tests. Voices
// count as playing until stopped or until its clock has moved past their end (loops never end). The clock
// moves with Advance, or with the frame clock when the frame loop calls Update; ended voices are forgotten
// and the record keeps the last kMaxCalls calls, so a long headless session stays at a steady size.
// StartCapture makes it mix too: from then on Advance renders what the voices play, through the same
// Mixer (and limiter) as a real device, into a buffer a test can measure.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    struct Call {
        enum class Kind { Play, Stop, SetVolume, SetPitch } kind;
        VoiceId voice = 0;
        std::string clip;  // Play only
        std::size_t startFrame = 0;
        float volume = 0;  // Play and SetVolume; the pitch for SetPitch
        bool loop = false;
    };

    // Both lists are sized once for the busiest moments of play, so recording a call never grows them.
    NullAudioDevice();

    VoiceId Play(const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    bool IsPlaying(VoiceId voice) const override;
    double Position(VoiceId voice) const override;

    static constexpr std::size_t kMaxCalls = 4096;
    // Far above what a chain of blasts and coins plays at once.
    static constexpr std::size_t kKeptVoices = 128;

    // Moves the device clock on and forgets the voices that have ended.
    void Advance(double seconds);
    // Once per frame: the clock moves by the frame's unscaled time.
    void Update() override;
    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Volume a live voice plays at now, or -1 for an unknown or ended voice.
    float VolumeOf(VoiceId voice) const;
    int playingCount() const;

    // Mixes from now on at this rate and channel count (voices already playing are not heard).
    void StartCapture(int sampleRate = 44100, int channels = 2);
    // Everything mixed since StartCapture, channels interleaved, as the device would have played it.
    const std::vector<std::int16_t>& captured() const { return captured_; }
    int captureRate() const { return mixer_ ? mixer_->sampleRate() : 0; }
    int captureChannels() const { return mixer_ ? mixer_->channels() : 0; }

private:
    struct Voice {
        VoiceId id;
        AudioClipPtr clip;
        double startClock;
        double startSeconds;
        float volume;
        float pitch;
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
    std::unique_ptr<Mixer> mixer_;
    std::vector<std::int16_t> captured_;
    double owedFrames_ = 0;  // the part of a frame Advance could not render yet
};

}  // namespace engine
