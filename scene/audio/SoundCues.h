// SoundCues: what the player hears of the run. It listens to the game's events (a crash, a wagon broken,
// a blast, the boost, the end of the run, a skin bought) and watches the run each frame for what lasts
// (the brake's screech following the speed, the juggernaut's approach rising from the moment it is due
// until it arrives, the best distance passed), and plays all of it through SoundControl, so the sound
// switch covers everything. It changes nothing in the run and draws nothing from the game's random numbers.
#pragma once
#include "engine/core/core.h"

enum class IngameSounds : int;

class SoundCues : public engine::Behaviour {
public:
    // The share of GAME_OVER_DELAY of braking after which the juggernaut's cue starts, before it is sent.
    static constexpr float kJuggernautWarnShare = 0.4f;
    // Below this speed the brake is silent (a stopped cart does not screech).
    static constexpr float kScreechMinSpeed = 1.5f;

    void Awake() override;
    void Update() override;

    // How loud a hit this far from the cart is, 1 at the cart and falling off with distance.
    static float Loudness(float distance);
    // The juggernaut cue's level and pitch for where it stands: before it is sent, the braking time's share
    // of GAME_OVER_DELAY (0..1); after, how much of its way to the cart it has covered (0..1; below 0 when
    // the cart outruns it, and the cue fades as it falls behind).
    struct Steer {
        float level = 0;
        float pitch = 1;
    };
    static Steer JuggernautSteer(bool sent, float progress);
    static Steer BrakeSteer(float speed, float topSpeed);

private:
    struct Pending {
        float loudness = 0;
        int count = 0;
    };
    void Hit(Pending& pending, engine::Vec3 at);
    void Flush(Pending& pending, IngameSounds sound);
    void Steering();
    void RecordCheck();
    float NextPitch();

    Pending smash_;
    Pending blast_;
    unsigned hits_ = 0;
    int bestAtStart_ = 0;
    bool recordHeard_ = true;
    float juggernautStart_ = 0;  // the distance the juggernaut being followed had to cover
    engine::Ref<engine::Behaviour> followed_;
    static inline engine::Ref<SoundCues> current_;  // the cues of the game scene now running
};
