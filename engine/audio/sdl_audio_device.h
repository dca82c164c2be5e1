// engine::SdlAudioDevice: the SDL2_mixer backend of AudioDevice. Each clip is converted once to the
// device's real format (read back with Mix_QuerySpec) and every voice is a chunk made with
// Mix_QuickLoad_RAW on a frame-aligned pointer into that buffer, so a voice starts exactly at its frame.
// Open returns null, after one log line, when there is no sound device: the game then runs silently.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    static std::unique_ptr<SdlAudioDevice> Open(int channels = 32);
    // Opens the device and makes it AudioDevice::Current(); false (the null device stays) without sound.
    // Put the null device back (AudioDevice::Install(nullptr)) before SDL shuts down.
    static bool InstallAsCurrent();
    ~SdlAudioDevice() override;

    VoiceId Play(const AudioClipPtr& clip, std::size_t startFrame, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    void Update() override;
    void SetPaused(bool paused) override;
    bool paused() const { return paused_; }
    bool IsReal() const override { return true; }

    int frequency() const { return frequency_; }
    int channels() const { return outChannels_; }

private:
    SdlAudioDevice() = default;
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::shared_ptr<std::vector<unsigned char>> data;
    };
    struct Voice {
        VoiceId id = 0;
        void* chunk = nullptr;  // Mix_Chunk*
        std::shared_ptr<std::vector<unsigned char>> data;
        std::uint64_t startMs = 0;
        double startSeconds = 0;
        double length = 0;
        bool loop = false;
    };
    std::shared_ptr<std::vector<unsigned char>> Convert(const AudioClipPtr& clip);
    void Release(Voice& v);
    const Voice* Find(VoiceId id, int* channel) const;

    std::unordered_map<const AudioClip*, Converted> converted_;
    std::vector<Voice> voices_;  // by mixer channel
    VoiceId next_ = 1;
    int frequency_ = 44100;
    int outChannels_ = 2;
    unsigned short format_ = 0;
    int frameBytes_ = 4;
    bool paused_ = false;
    std::uint64_t pausedAtMs_ = 0;  // voices' clocks stand still from here while paused
};

}  // namespace engine
