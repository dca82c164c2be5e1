// The game's sounds, synthesised (no audio files ship with the game). Each is made once: on a worker while
// the game loads where a real device will play it, never in a run without audio (it needs only lengths).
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

// In-run one-shots, each scaled to its own peak so the mix starts from a known level.
engine::AudioClipPtr Crash();       // the cart smashed: a thud, a crunch and bent metal
engine::AudioClipPtr Smash();       // a wagon broken apart: a crack with a clank
engine::AudioClipPtr Explosion();   // a bomb: a low boom with a crack on top
engine::AudioClipPtr BoostStart();  // a rising whoosh
engine::AudioClipPtr BoostEnd();    // a falling one, softer
engine::AudioClipPtr Record();      // a rising arpeggio: the best distance is passed
engine::AudioClipPtr Purchase();    // coins and bells: a skin bought

// Seamless loops whose volume and pitch the game moves.
engine::AudioClipPtr BrakeLoop();       // wheels screeching on the rails
engine::AudioClipPtr JuggernautLoop();  // a heavy engine with a two-tone horn

}  // namespace scene::sounds
