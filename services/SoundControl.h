// SoundControl: the game's few sounds on three sources (music, in-run effects, interface) and the
// all-or-nothing sound setting.
#pragma once
#include <memory>

#include "engine/core/behaviour.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

enum class IngameSounds : int { COIN = 0, FEVER = 1, FEVER_EAT = 2 };
enum class UISounds : int { BUTTON = 0 };

class SoundControl : public engine::Behaviour {
public:
    static inline SoundControl* _instance = nullptr;

    std::shared_ptr<engine::AudioClip> bgm;
    std::shared_ptr<engine::AudioClip> fever_sound;
    std::shared_ptr<engine::AudioClip> fever_eat_sound;
    std::shared_ptr<engine::AudioClip> coin_sound;
    std::shared_ptr<engine::AudioClip> button_sound;

    engine::AudioSource* bgmSource = nullptr;
    engine::AudioSource* ingameSource = nullptr;
    engine::AudioSource* uiSource = nullptr;

    // The button clip's silent lead-in, skipped on every press.
    static constexpr float kButtonSoundStart = 0.16f;

    void Awake() override;
    void Start() override;  // applies the loaded sound setting before anything is heard
    void OnDestroy() override;

    void PlayIngameSound(IngameSounds _sc);
    void PlayUISound(UISounds _type);
    void RefreshVolume();
};
