// What the player hears, in the real game with its own synthesised clips, mixed by the null device's
// capture exactly as a sound card would get it: a chain reaction of bombs during a boost that spills coins
// is the loudest moment the game has, and it must peak at or under -1 dBFS without a clipped sample while
// every sound in it is really there; the run's cues (screech, the juggernaut's approach, the record, the
// crash and the game over's duck, a purchase) come from the game's events and follow the switch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "data/DataControl.h"
#include "engine/audio/limiter.h"
#include "engine/audio/null_audio_device.h"
#include "player/PlayerControl.h"
#include "rails/specials/JuggernautScript.h"
#include "rails/wagon/WagonControl.h"
#include "run/StageControl.h"
#include "services/SoundControl.h"
#include "tests/app/game_fixture.h"
#include "ui/hud/UIControl.h"

namespace {

using game_test::GameTest;
using Kind = engine::NullAudioDevice::Call::Kind;

constexpr float kFrame = 1.0f / 45;
constexpr int kRate = 44100;

class SoundMixTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto owned = std::make_unique<engine::NullAudioDevice>();
        device = owned.get();
        engine::AudioDevice::Install(std::move(owned));
    }
    void TearDown() override {
        session.reset();
        engine::AudioDevice::Install(nullptr);
        GameTest::TearDown();
    }
    void Boot(bool capture) {
        if (capture) device->StartCapture(kRate, 2);
        std::string error;
        session = app::Session::Create(BaseOptions(), 540, 960, error);
        ASSERT_TRUE(session) << error;
        Frames(45 * 3);
    }
    StageControl* stage() const { return StageControl::_instance; }
    engine::Vec3 cart() const { return PlayerControl::_instance->node().position(); }

    // Frames of the game with the device's clock (and its mix) moving along; notes where each clip first
    // started, in frames of the capture.
    void Frames(int n, bool quietRails = false) {
        for (int i = 0; i < n; ++i) {
            if (quietRails && stage()) stage()->CURRENT_RAIL_APPEAR_RATE = 0;
            session->Frame(kFrame);
            for (const auto& c : device->calls()) {
                if (c.kind != Kind::Play) continue;
                ++plays[c.clip];
                firstAt.emplace(c.clip, CapturedFrames());
            }
            device->ClearCalls();
            device->Advance(kFrame);
        }
    }
    std::size_t CapturedFrames() const { return device->captured().size() / 2; }
    // Root mean square of both channels over [from, from + frames) of the capture, in full scale.
    double Rms(std::size_t from, std::size_t frames) const {
        const auto& s = device->captured();
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = from * 2; i < (from + frames) * 2 && i < s.size(); ++i, ++n)
            sum += static_cast<double>(s[i]) * s[i];
        return n ? std::sqrt(sum / static_cast<double>(n)) / 32767.0 : 0.0;
    }
    int Peak(std::size_t from = 0) const {
        int p = 0;
        const auto& s = device->captured();
        for (std::size_t i = from * 2; i < s.size(); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
        return p;
    }

    // A run on an empty stage: the wagons the title's rails carry are cleared, no new ones come.
    void StartRun() {
        UIControl::_instance->StartGame();
        Frames(2, true);
        const auto& live = stage()->railParent->children();
        for (std::size_t i = live.size(); i-- > 0;) engine::Destroy(&live[i]->object());
        Frames(1, true);
    }

    // A run with bomb wagons packed around the cart: a boost starts (coins pour in), the wagons are
    // broken at once, the bomb wagons go off and the cluster bombers' bomblets chain for a second more.
    void ChainReaction() {
        StartRun();
        Frames(45, true);
        DataControl* data = DataControl::_instance;
        ASSERT_NE(data, nullptr);
        const engine::Vec3 at = cart();
        int placed = 0;
        for (int row = 0; row < 3; ++row) {
            for (int side = -1; side <= 1; side += 2) {
                const int skin = (row + side) % 2 == 0 ? 7 : 2;  // bomb wagons and cluster bombers
                const engine::Vec3 p = at + engine::Vec3(1.6f * side, 0, 2.5f + 2.0f * row);
                placed += session->scene().Spawn(data->wagonModelPrefabList[skin], p, engine::QuatIdentity())
                              ? 1
                              : 0;
            }
        }
        ASSERT_EQ(placed, 6);
        Frames(1, true);
        stage()->StartBoost();
        chainAt = CapturedFrames();
        WagonControl::CheckRadiusAndExplode(at, 12);
        Frames(45 * 4, true);
    }

    engine::NullAudioDevice* device = nullptr;
    std::unique_ptr<app::Session> session;
    std::map<std::string, int> plays;
    std::map<std::string, std::size_t> firstAt;
    std::size_t chainAt = 0;
};

TEST_F(SoundMixTest, AChainReactionWithCoinsPeaksUnderMinusOneDecibelWithEverySoundInIt) {
    Boot(true);
    ASSERT_TRUE(stage());
    const std::size_t titleFrom = CapturedFrames() - kRate;  // the last second on the title: music only
    ChainReaction();
    const double music = Rms(titleFrom, kRate);
    ASSERT_GT(music, 0.01) << "the title's music is heard";

    const int ceiling = static_cast<int>(std::floor(std::pow(10.0, -1.0 / 20.0) * 32767.0));
    const int peak = Peak();
    RecordProperty("peak_dbfs", std::to_string(20 * std::log10(peak / 32767.0)));
    RecordProperty("chain_rms_dbfs", std::to_string(20 * std::log10(Rms(chainAt, kRate))));
    RecordProperty("music_rms_dbfs", std::to_string(20 * std::log10(music)));
    EXPECT_LE(peak, ceiling) << "peak " << 20 * std::log10(peak / 32767.0) << " dBFS";
    for (std::int16_t s : device->captured()) ASSERT_LT(std::abs(static_cast<int>(s)), 32767) << "clipped";
    EXPECT_GT(peak, ceiling / 2) << "the loudest moment is loud";

    // Each sound of the moment started, and the mix is clearly louder than the music where it did.
    for (const char* clip : {"boost start", "explosion", "smash", "coin"}) {
        SCOPED_TRACE(clip);
        ASSERT_TRUE(firstAt.count(clip)) << "never played";
        EXPECT_GE(firstAt[clip], chainAt - 2000);
        EXPECT_GT(Rms(firstAt[clip], kRate / 10), 1.5 * music);
    }
    EXPECT_GE(plays["explosion"], 3) << "the bomblets chain";
    EXPECT_GE(plays["coin"], 3);
    EXPECT_EQ(plays.count("crash"), 0u) << "nothing hurt the boosting cart";
}

TEST_F(SoundMixTest, TheSwitchOffSilencesTheWholeMix) {
    Boot(true);
    ASSERT_TRUE(stage());
    // The switch as the sound button leaves it.
    DataControl::PREFS_VOLUME = 0;
    SoundControl::_instance->RefreshVolume();
    Frames(2);  // the music's last few milliseconds glide out
    const std::size_t off = CapturedFrames();
    ChainReaction();
    EXPECT_GT(plays["explosion"], 0) << "the sounds are played...";
    EXPECT_EQ(Peak(off), 0) << "...and nothing is heard";
}

TEST_F(SoundMixTest, TheBrakeScreechesWithTheSpeedAndTheJuggernautsCueRisesUntilItArrives) {
    Boot(false);
    ASSERT_TRUE(stage());
    SoundControl* sound = SoundControl::_instance;
    StartRun();
    Frames(45 * 3, true);  // up to speed
    ASSERT_GT(StageControl::PLAYER_SPEED, 10.0f);
    EXPECT_EQ(sound->loopLevel(IngameLoops::BRAKE), 0.0f) << "no brake, no screech";

    stage()->BreakPlayer(true);
    Frames(2, true);
    const float early = sound->loopLevel(IngameLoops::BRAKE);
    const float earlyPitch = sound->brakeSource->pitch();
    EXPECT_GT(early, 0.0f);
    EXPECT_TRUE(sound->brakeSource->isPlaying());
    // The juggernaut's cue: silent at first, then rising with the braking time, before it is sent.
    float lastJugg = sound->loopLevel(IngameLoops::JUGGERNAUT);
    EXPECT_EQ(lastJugg, 0.0f);
    bool rose = false;
    float slowest = early;
    while (!JuggernautScript::_jugg.get() && stage()->state == GameState::GAME &&
           !stage()->isCheckingGameover) {
        Frames(1, true);
        const float now = sound->loopLevel(IngameLoops::JUGGERNAUT);
        EXPECT_GE(now, lastJugg - 1e-6f);
        rose = rose || now > lastJugg;
        lastJugg = now;
        if (StageControl::PLAYER_SPEED >= 1.5f) slowest = sound->loopLevel(IngameLoops::BRAKE);
    }
    EXPECT_TRUE(rose) << "heard before it is sent";
    EXPECT_LT(slowest, early) << "the screech follows the falling speed";
    EXPECT_LE(sound->brakeSource->pitch(), earlyPitch);
    ASSERT_TRUE(JuggernautScript::_jugg.get()) << "sent after braking long enough";
    EXPECT_TRUE(sound->juggernautSource->isPlaying());
    // ...and after, louder as it closes in, until it reaches the cart.
    float sent = lastJugg;
    for (int i = 0; i < 45 && !stage()->isCheckingGameover; ++i) {
        Frames(1, true);
        if (!stage()->isCheckingGameover) {
            EXPECT_GE(sound->loopLevel(IngameLoops::JUGGERNAUT), sent - 1e-6f);
            sent = sound->loopLevel(IngameLoops::JUGGERNAUT);
        }
    }
    EXPECT_GT(sent, 0.5f);
    ASSERT_TRUE(stage()->isCheckingGameover) << "the juggernaut kills the braking cart";
    EXPECT_EQ(plays["crash"], 1);
    Frames(12);
    EXPECT_EQ(sound->loopLevel(IngameLoops::JUGGERNAUT), 0.0f) << "the loops fade out with the run frozen";
    EXPECT_EQ(sound->loopLevel(IngameLoops::BRAKE), 0.0f);
    EXPECT_FALSE(sound->juggernautSource->isPlaying());
}

TEST_F(SoundMixTest, TheRecordSoundsOnceWhenTheBestIsPassedAndTheMusicDucksUntilTheTitle) {
    struct Case {
        const char* name;
        int best;
        int records;
    };
    const Case cases[] = {
        {"a best to beat", 3, 1}, {"no best yet", 0, 0}, {"a best out of reach", 100000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_test::ResetProcessState();
        plays.clear();
        Boot(false);
        ASSERT_TRUE(stage());
        DataControl::RECORD_BEST = c.best;
        SoundControl* sound = SoundControl::_instance;
        StartRun();
        Frames(45 * 4, true);
        ASSERT_GT(stage()->currentRailPassed, 6);
        EXPECT_EQ(plays["record"], c.records);

        EXPECT_FALSE(sound->musicDucked());
        stage()->CheckGameOver();
        stage()->GameOver();
        Frames(45);
        EXPECT_TRUE(sound->musicDucked());
        EXPECT_FLOAT_EQ(sound->bgmSource->volume(), SoundControl::kDuckedMusic);
        EXPECT_EQ(plays["crash"], 2) << "the crash, then the wreck";
        stage()->CleanAndGotoMenu();
        Frames(45 * 2);
        EXPECT_EQ(stage()->state, GameState::MENU);
        EXPECT_FALSE(sound->musicDucked());
        EXPECT_EQ(sound->bgmSource->volume(), 1.0f) << "the music is back on the title";
        session.reset();
    }
}

TEST_F(SoundMixTest, BuyingASkinRings) {
    Boot(false);
    ASSERT_TRUE(DataControl::_instance);
    DataControl::_instance->BuySkin(5);
    Frames(1);
    EXPECT_EQ(plays["purchase"], 1);
    DataControl::_instance->BuySkin(99);  // no such skin: nothing bought, nothing heard
    Frames(1);
    EXPECT_EQ(plays["purchase"], 1);
}

}  // namespace
