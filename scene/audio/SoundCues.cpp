// SoundCues: the run's events turned into one-shots (hits in one frame merged into one, as loud as the
// nearest), and the brake and juggernaut loops steered from the run's state every frame.
#include "scene/audio/SoundCues.h"

#include <algorithm>
#include <cmath>

#include "data/DataControl.h"
#include "data/TuningLimits.h"
#include "player/PlayerControl.h"
#include "rails/specials/BombControl.h"
#include "rails/specials/JuggernautScript.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"
#include "services/SoundControl.h"

namespace {

SoundControl* Sound() {
    return SoundControl::_instance;
}

void Play(IngameSounds sound, float volume = 1.0f, float pitch = 1.0f) {
    if (SoundControl* s = Sound()) s->PlayIngameSound(sound, volume, pitch);
}

// A loop follows its target at once on the way up; on the way down it fades out over a fifth of a second
// (real time) rather than stopping on a click.
void SteerLoop(SoundControl& sound, IngameLoops loop, SoundCues::Steer steer) {
    constexpr float kFadePerSecond = 5.0f;
    const float now = sound.loopLevel(loop);
    if (steer.level <= 0 && now <= 0) return;
    float level = steer.level;
    if (level < now) level = std::max(level, now - kFadePerSecond * engine::Time::unscaledDeltaTime());
    if (level < 0.02f) level = 0;
    sound.SetLoop(loop, level, steer.level > 0 ? steer.pitch : sound.loopPitch(loop));
}

}  // namespace

float SoundCues::Loudness(float distance) {
    // Half as loud five units away, a tenth at forty-five; never quite silent while on the stage.
    constexpr float kHalfAt = 5.0f;
    if (!(distance > 0)) return 1.0f;
    return std::max(0.08f, kHalfAt / (kHalfAt + distance));
}

SoundCues::Steer SoundCues::JuggernautSteer(bool sent, float progress) {
    const float p = std::clamp(std::isfinite(progress) ? progress : 0.0f, sent ? -1.0f : 0.0f, 1.0f);
    if (sent && p < 0) return {0.6f * (1.0f + p), 0.8f};  // a cart faster than it leaves it behind
    if (!sent) {
        // Warming up while the brake is held: from silence at the warning share, loud enough over the
        // music to read, before it is sent.
        const float w = std::clamp((p - kJuggernautWarnShare) / (1.0f - kJuggernautWarnShare), 0.0f, 1.0f);
        return {0.6f * w, 0.7f + 0.1f * w};
    }
    return {0.6f + 0.4f * p, 0.8f + 0.5f * p};
}

SoundCues::Steer SoundCues::BrakeSteer(float speed, float topSpeed) {
    if (!(speed >= kScreechMinSpeed) || !(topSpeed > 0)) return {0, 1};
    const float s = std::clamp(speed / topSpeed, 0.0f, 1.0f);
    return {0.2f + 0.6f * s, 0.75f + 0.45f * s};
}

void SoundCues::Awake() {
    const engine::Ref<SoundCues> self(this);
    if (StageControl* stage = StageControl::_instance) {
        stage->onRunStarted.AddListener([self] {
            if (SoundCues* cues = self.get()) {
                cues->bestAtStart_ = DataControl::RECORD_BEST;
                cues->recordHeard_ = false;
            }
            if (SoundControl* s = Sound()) s->DuckMusic(false);
        });
        stage->onContinueOffered.AddListener([] { Play(IngameSounds::CRASH); });
        stage->onRunEnded.AddListener([] {
            // The wreck in slow motion: the crunch again, low and slow, as the music steps back.
            Play(IngameSounds::CRASH, 0.8f, 0.55f);
            if (SoundControl* s = Sound()) s->DuckMusic(true);
        });
        stage->onBackToMenu.AddListener([] {
            if (SoundControl* s = Sound()) s->DuckMusic(false);
        });
        stage->onBoostStarted.AddListener([] { Play(IngameSounds::BOOST_START); });
        stage->onBoostEnded.AddListener([] { Play(IngameSounds::BOOST_END); });
    }
    current_ = self;
    // The rails' events are static and outlive scenes: one listener for the process, which tells whichever
    // cues are current, rather than one more listener for every game scene ever built.
    static const bool listening = [] {
        WagonControl::onAnyBreakUp.AddListener([](const WagonControl& model) {
            SoundCues* cues = current_.get();
            // The cart's own wreck is the crash's sound; a shop preview never breaks.
            if (!cues || model.isPlayerBody) return;
            cues->Hit(model.wt == WagonType::BOMB ? cues->blast_ : cues->smash_, model.node().position());
        });
        BombControl::onBlast.AddListener([](engine::Vec3 at) {
            if (SoundCues* cues = current_.get()) cues->Hit(cues->blast_, at);
        });
        return true;
    }();
    static_cast<void>(listening);
    if (DataControl* data = DataControl::_instance) {
        data->onSkinBought.AddListener([](int) {
            if (SoundControl* s = Sound()) s->PlayUISound(UISounds::PURCHASE);
        });
    }
}

void SoundCues::Hit(Pending& pending, engine::Vec3 at) {
    const PlayerControl* cart = PlayerControl::_instance;
    const float d = cart ? glm::distance(at, cart->node().position()) : 0.0f;
    pending.loudness = std::max(pending.loudness, Loudness(d));
    ++pending.count;
}

float SoundCues::NextPitch() {
    // A fixed walk through 0.88..1.12 (golden-ratio steps): no two hits in a row sound the same.
    ++hits_;
    const float f = std::fmod(static_cast<float>(hits_) * 0.618034f, 1.0f);
    return 0.88f + 0.24f * f;
}

void SoundCues::Flush(Pending& pending, IngameSounds sound) {
    if (pending.count == 0) return;
    // Many at once are a little louder than one, not many times louder.
    const float crowd = 1.0f + 0.12f * std::log2(static_cast<float>(pending.count));
    Play(sound, std::min(1.0f, pending.loudness * crowd), NextPitch());
    pending = Pending{};
}

void SoundCues::Update() {
    Flush(blast_, IngameSounds::EXPLOSION);
    Flush(smash_, IngameSounds::SMASH);
    Steering();
    RecordCheck();
}

void SoundCues::RecordCheck() {
    const StageControl* stage = StageControl::_instance;
    if (recordHeard_ || !stage || stage->state != GameState::GAME) return;
    // Only a best there is to beat: a first run has none.
    if (bestAtStart_ > 0 && stage->currentRailPassed > bestAtStart_) {
        recordHeard_ = true;
        Play(IngameSounds::RECORD);
    }
}

void SoundCues::Steering() {
    SoundControl* sound = Sound();
    const StageControl* stage = StageControl::_instance;
    if (!sound) return;
    const bool running = stage && stage->state == GameState::GAME && StageControl::GAME_SPEED > 0 &&
                         !stage->isGameover && !stage->isCheckingGameover;

    Steer brake;
    if (running && stage->isBreaking && !stage->isBoosting)
        brake = BrakeSteer(StageControl::PLAYER_SPEED, tuning_limits::Speed(DataControl::PLAYER_MAX_SPEED));
    SteerLoop(*sound, IngameLoops::BRAKE, brake);

    Steer jugg;
    JuggernautScript* chaser = JuggernautScript::_jugg.get();
    const PlayerControl* cart = PlayerControl::_instance;
    if (chaser && chaser->exploded) chaser = nullptr;  // it has arrived: its blast is the sound now
    if (running && chaser && cart) {
        const float gap = cart->node().position().z - chaser->node().position().z;
        if (followed_.get() != chaser) {
            followed_ = chaser;
            juggernautStart_ = std::max(gap, 0.01f);
        }
        jugg = JuggernautSteer(true, 1.0f - gap / juggernautStart_);
    } else if (running && stage->isBreaking && !stage->isBoosting) {
        const float delay = DataControl::GAME_OVER_DELAY;
        jugg = JuggernautSteer(false, delay > 0 ? stage->juggernautAppearStack / delay : 0.0f);
    }
    SteerLoop(*sound, IngameLoops::JUGGERNAUT, jugg);
}
