// A headless run never draws, so its particles are left unstepped: the game it plays is the same one a drawn
// scene plays, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/headless_driver.h"
#include "app/session.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/render_world.h"
#include "tests/app/game_fixture.h"

namespace {

using game_test::GameTest;
using game_test::ReadTelemetry;

struct Seen {
    std::size_t emitters = 0;  // the most emitters alive at once
    float oldestParticle = 0;  // the greatest age of any particle seen
};

class UndrawnSceneTest : public GameTest {
protected:
    Seen Play(bool drawn, const std::string& telemetry) {
        game_test::ResetProcessState();
        for (const char* name : {"trundlo.db", "trundlo.db-wal", "trundlo.db-shm"})
            std::filesystem::remove(dir.Path() / name);
        auto options = BaseOptions();
        options.autoplay = true;
        options.frames = 3000;  // past the first wreck, whose explosion brings emitters
        options.telemetry = (dir.Path() / telemetry).string();
        std::string error;
        auto session = app::Session::Create(options, 540, 960, error);
        EXPECT_TRUE(session) << error;
        if (!session) return {};
        engine::RenderWorld& world = engine::RenderWorld::Of(session->scene());
        world.SetDrawn(drawn);
        Seen seen;
        app::HeadlessDriver::FrameHooks hooks;
        hooks.after = [&] {
            seen.emitters = std::max(seen.emitters, world.emitters().size());
            for (const engine::ParticleEmitter* e : world.emitters())
                for (const engine::Particle& p : e->particles())
                    seen.oldestParticle = std::max(seen.oldestParticle, p.age);
        };
        app::HeadlessDriver driver(*session, options, hooks);
        EXPECT_EQ(driver.Run(), 0);
        return seen;
    }
};

TEST_F(UndrawnSceneTest, LeavesParticlesUnsteppedAndPlaysTheSameGame) {
    const Seen drawn = Play(true, "drawn.jsonl");
    const Seen undrawn = Play(false, "undrawn.jsonl");
    ASSERT_GT(drawn.emitters, 0u);
    EXPECT_EQ(undrawn.emitters, drawn.emitters);
    EXPECT_GT(drawn.oldestParticle, 0.0f);
    EXPECT_EQ(undrawn.oldestParticle, 0.0f);

    const auto a = ReadTelemetry(dir.Path() / "drawn.jsonl"), b = ReadTelemetry(dir.Path() / "undrawn.jsonl");
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 2900u);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].json, b[i].json) << "first difference at line " << i;
}

}  // namespace
