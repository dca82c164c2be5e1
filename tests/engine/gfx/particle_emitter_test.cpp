// Particle emission counts in scaled time, bursts, the cap, lifetimes and colour over life.
#include "engine/gfx/particle_emitter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gfx/mesh_renderer.h"

#include "engine/core/core.h"
#include "engine/gfx/render_world.h"

namespace {

// Steps the scene by hand in frames of 1/45 second, so particle counts follow from frame counts
// and not from the machine's speed. Time is global, not part of the scene, so it is reset on both
// sides of a test; otherwise a time scale of 0 set in one test would freeze the next.
class ParticleEmitterTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Time::Reset(); }
    void TearDown() override { engine::Time::Reset(); }

    engine::ParticleEmitter* MakeEmitter(float rate) {
        auto* e = scene.CreateObject("fx")->Add<engine::ParticleEmitter>();
        e->emissionRate = rate;
        // Far longer than any run here, so no particle dies and the live count equals the number
        // emitted. Tests about dying set their own lifetime.
        e->startLifetime = {100, 100};
        return e;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(1.0f / 45);
    }
    engine::Scene scene;
};

struct RateCase {
    float rate;
    float timeScale;
    int frames;
    int expected;
};

// Each expected count is rate x time scale x frames / 45, for example 60 x 1 x 9 / 45 = 12.
TEST_F(ParticleEmitterTest, EmitsRateTimesScaledTime) {
    const RateCase cases[] = {
        {20, 1, 45, 20},     // the stage's boost rate over one second
        {60, 1, 45, 60},     // the cart's boost rate
        {60, 1, 9, 12},      // a fifth of a second
        {20, 0.5f, 90, 20},  // slow motion: two real seconds are one scaled second
        {20, 0.1f, 45, 2},   // the game-over slow motion
        {20, 0, 90, 0},      // paused: nothing at all
        {0, 1, 45, 0},       // boost off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " scale " << c.timeScale);
        engine::Time::SetTimeScale(c.timeScale);
        auto* e = MakeEmitter(c.rate);
        Run(c.frames);
        EXPECT_EQ(e->particleCount(), c.expected);
        // Destroy takes effect at the end of a frame, so one more frame is run to clear this
        // emitter away before the next case adds its own.
        engine::Destroy(&e->sceneObject());
        Run(1);
    }
}

TEST_F(ParticleEmitterTest, TimeScaleZeroFreezesLiveParticles) {
    auto* e = MakeEmitter(45);
    // At 45 per second and 45 frames per second one particle appears each frame, hence ten after
    // ten frames.
    Run(10);
    ASSERT_EQ(e->particleCount(), 10);
    const engine::Vec3 before = e->particles()[0].position;
    const float age = e->particles()[0].age;
    engine::Time::SetTimeScale(0);
    Run(30);
    EXPECT_EQ(e->particleCount(), 10);
    EXPECT_EQ(e->particles()[0].position, before);
    EXPECT_EQ(e->particles()[0].age, age);
}

TEST_F(ParticleEmitterTest, RateChangesTakeEffectAndOldParticlesDie) {
    auto* e = MakeEmitter(20);
    e->startLifetime = {0.5f, 0.5f};
    Run(45);
    // Half a second of lifetime at 20 per second keeps about ten alive.
    EXPECT_GE(e->particleCount(), 9);
    EXPECT_LE(e->particleCount(), 11);
    e->emissionRate = 0;
    // One second without emission is twice the lifetime, so even the youngest particle is gone.
    Run(45);
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(ParticleEmitterTest, PlayBurstsAndEmitRespectTheCap) {
    auto* e = MakeEmitter(0);
    // Must be set before the first frame, which is when an emitter starts playing by itself and
    // would burst.
    e->playOnAwake = false;
    e->burstCount = 30;
    e->maxParticles = 40;
    Run(1);
    EXPECT_FALSE(e->isPlaying());
    EXPECT_EQ(e->particleCount(), 0);
    e->Play();
    EXPECT_TRUE(e->isPlaying());
    EXPECT_EQ(e->particleCount(), 30);
    e->Play();  // a second puff overlaps the first, up to the cap
    // Only 10 of the second burst's 30 fit under the cap of 40.
    EXPECT_EQ(e->particleCount(), 40);
    // With true, Stop also removes the live particles. Emit below still works on the stopped
    // emitter and adds exactly what it is asked for, without the burst.
    e->Stop(true);
    EXPECT_EQ(e->particleCount(), 0);
    e->Emit(5);
    EXPECT_EQ(e->particleCount(), 5);
}

TEST_F(ParticleEmitterTest, NonLoopingStopsAfterItsDuration) {
    auto* e = MakeEmitter(45);
    e->looping = false;
    e->duration = 0.5f;
    Run(45);
    EXPECT_FALSE(e->isPlaying());
    // 45 x 0.5 is 22.5, so 22 to 24 are accepted, depending on how the last frame falls against
    // the duration. The long lifetime keeps them all alive to be counted after the stop.
    EXPECT_NEAR(e->particleCount(), 23, 1);
}

TEST_F(ParticleEmitterTest, InactiveEmittersDoNotSimulate) {
    auto* e = MakeEmitter(45);
    e->sceneObject().SetActive(false);
    Run(45);
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(ParticleEmitterTest, ASceneNeverDrawnLeavesItsParticlesAsTheyWere) {
    auto* e = MakeEmitter(0);
    e->burstCount = 3;
    e->startLifetime = {0.5f, 0.5f};
    Run(1);  // Start plays and bursts
    ASSERT_EQ(e->particleCount(), 3);
    const float age = e->particles()[0].age;
    engine::RenderWorld& world = engine::RenderWorld::Of(scene);
    world.SetDrawn(false);
    Run(45);  // long past their lifetime, but never stepped
    EXPECT_EQ(e->particleCount(), 3);
    EXPECT_EQ(e->particles()[0].age, age);
    world.SetDrawn(true);
    // Ageing resumes from the frozen age with no catching up for the undrawn second; this further
    // second then outlasts the 0.5 lifetime.
    Run(45);
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(ParticleEmitterTest, ParticlesFlyAlongTheNodeForwardAndFallWithGravity) {
    auto* e = MakeEmitter(0);
    e->sceneObject().node().SetPosition({0, 1, 0});
    e->sceneObject().node().SetEulerAngles({0, 90, 0});  // forward is +x
    // No cone and equal speed limits take the randomness out, leaving one exact path to check.
    e->coneAngle = 0;
    e->startSpeed = {2, 2};
    e->gravity = {0, -10, 0};
    e->Emit(1);
    // Stepped directly, without a scene frame, so the whole half second is a single step. Many
    // small steps would give a different fall, nearer to 1.25 than 2.5.
    e->Simulate(0.5f);
    const engine::Particle& p = e->particles()[0];
    EXPECT_NEAR(p.position.x, 1.0f, 1e-3f);
    EXPECT_NEAR(p.position.y, 1 - 2.5f, 1e-3f);  // velocity updated before the move: -5 x 0.5
    EXPECT_NEAR(p.position.z, 0.0f, 1e-3f);
}

TEST_F(ParticleEmitterTest, ColourAndSizeFollowTheLife) {
    auto* e = MakeEmitter(0);
    e->startLifetime = {1, 1};
    e->startSize = {2, 2};
    e->endSizeFactor = 0;
    // Colour keys run from red to blue and alpha keys from 1 to 0 over the life. At a quarter of
    // it that gives red 0.75, blue 0.25 and alpha 0.75, while the size goes from 2 towards 2 x 0
    // and stands at 1.5.
    e->colorOverLifetime = engine::Gradient({{{1, 0, 0}, 0}, {{0, 0, 1}, 1}}, {{1, 0}, {0, 1}});
    e->Emit(1);
    e->Simulate(0.25f);
    const engine::Particle& p = e->particles()[0];
    const engine::Color c = e->ColorOf(p);
    EXPECT_NEAR(c.r, 0.75f, 1e-4f);
    EXPECT_NEAR(c.b, 0.25f, 1e-4f);
    EXPECT_NEAR(c.a, 0.75f, 1e-4f);
    EXPECT_NEAR(e->SizeOf(p), 1.5f, 1e-4f);
}

TEST_F(ParticleEmitterTest, RemovedEmittersLeaveTheRenderWorld) {
    auto* e = MakeEmitter(10);
    auto& world = engine::RenderWorld::Of(scene);
    // No frame has run yet: adding the component is enough to register it, while removal below
    // needs a frame.
    ASSERT_EQ(world.emitters().size(), 1u);
    engine::Destroy(&e->sceneObject());
    Run(1);
    EXPECT_TRUE(world.emitters().empty());
}

// Removed in one batch, the lists lose exactly the removed ones and keep the others' order (the order
// renderers are drawn in).
TEST_F(ParticleEmitterTest, RemovingManyRenderersAtOnceKeepsTheOthersInOrder) {
    auto& world = engine::RenderWorld::Of(scene);
    // Whatever the list already held is counted first, so the comparison can start just past it.
    const std::size_t before = world.meshRenderers().size();
    std::vector<engine::MeshRenderer*> all;
    for (int i = 0; i < 30; ++i)
        all.push_back(scene.CreateObject("m" + std::to_string(i))->Add<engine::MeshRenderer>());
    std::vector<engine::MeshRenderer*> kept;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Keeps 1, 5, 9 and so on to 29, eight of the thirty, so the removed ones lie in gaps
        // before and between the kept ones.
        if (i % 4 == 1) {
            kept.push_back(all[i]);
        } else {
            engine::Destroy(&all[i]->sceneObject());
        }
    }
    Run(1);
    // Has to stop the test on a mismatch: std::equal below takes no end for the second list and
    // would read past it if it were too short.
    ASSERT_EQ(world.meshRenderers().size(), before + kept.size());
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(),
                           world.meshRenderers().begin() + static_cast<std::ptrdiff_t>(before)));
    auto* late = scene.CreateObject("late")->Add<engine::MeshRenderer>();
    EXPECT_EQ(world.meshRenderers().back(), late) << "registered once, at the end";
}

}  // namespace
