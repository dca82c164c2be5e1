// Sounds synthesised at start-up: no audio files ship with the game.
#pragma once
#include "engine/audio/audio_clip.h"

namespace scene::sounds {

inline constexpr int kSampleRate = 44100;

engine::AudioClipPtr Coin();      // a bright two-note chime
engine::AudioClipPtr Button();    // 0.16 s of silence, then a soft click (the game starts it at 0.16 s)
engine::AudioClipPtr Denied();    // a low double bump: a tap that cannot be done
engine::AudioClipPtr Fever();     // a rising whoosh
engine::AudioClipPtr FeverEat();  // a crunchy hit
engine::AudioClipPtr Music();     // a short looping tune

}  // namespace scene::sounds
