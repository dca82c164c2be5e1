// Copies made by Scene::Instantiate carry the render and audio settings, share meshes, materials and
// clips, register with the render world, and start fresh (no particles, nothing playing).
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

namespace {

TEST(CloneTest, InstantiateCopiesRenderAndAudioComponents) {
    engine::Time::Reset();
    engine::Scene scene;
    auto* original = scene.CreateObject("wagon");
    auto* mr = original->Add<engine::MeshRenderer>();
    mr->mesh = engine::Meshes::Box();
    // Two materials, so that the copy has to carry the whole list and its order.
    mr->materials = {engine::Material::Create("body", {1, 0, 0}),
                     engine::Material::Create("shade", {0, 0, 0, 0.75f})};
    mr->layer = 5;
    auto* part = original->CreateChild("puff");
    auto* em = part->Add<engine::ParticleEmitter>();
    em->emissionRate = 60;
    em->maxParticles = 77;
    // Gives the original live particles, so the count of 0 in the copy shows that settings are
    // copied and particles are not.
    em->Emit(10);
    auto* sprite = original->CreateChild("mark")->Add<engine::SpriteRenderer>();
    sprite->size = {0.5f, 3};
    auto* label = original->CreateChild("label")->Add<engine::TextLabel3D>();
    label->text = "BEST";
    auto* cam = original->CreateChild("cam")->Add<engine::Camera>();
    cam->fieldOfView = 75;
    cam->isMain = false;
    auto* source = original->Add<engine::AudioSource>();
    source->SetVolume(0.25f);
    // The playback position is set without starting the source; the copy must carry the position
    // and still not be playing.
    source->SetTime(0.16f);
    source->loop = true;

    engine::SceneObject* copy = scene.Instantiate(*original);
    auto* mr2 = copy->Get<engine::MeshRenderer>();
    ASSERT_NE(mr2, nullptr);
    EXPECT_EQ(mr2->mesh, mr->mesh);
    ASSERT_EQ(mr2->materials.size(), 2u);
    // This compares the handles, not the contents: a change made to the material through one
    // object shows on the other.
    EXPECT_EQ(mr2->materials[1], mr->materials[1]);  // shared, as the overlay effects need
    EXPECT_EQ(mr2->layer, 5);
    auto* em2 = copy->FindChild("puff")->Get<engine::ParticleEmitter>();
    EXPECT_EQ(em2->emissionRate, 60);
    EXPECT_EQ(em2->maxParticles, 77);
    EXPECT_EQ(em2->particleCount(), 0);
    EXPECT_EQ(copy->FindChild("mark")->Get<engine::SpriteRenderer>()->size, engine::Vec2(0.5f, 3));
    EXPECT_EQ(copy->FindChild("label")->Get<engine::TextLabel3D>()->text, "BEST");
    EXPECT_EQ(copy->FindChild("cam")->Get<engine::Camera>()->fieldOfView, 75);
    auto* source2 = copy->Get<engine::AudioSource>();
    EXPECT_EQ(source2->volume(), 0.25f);
    EXPECT_NEAR(source2->time(), 0.16f, 1e-6f);
    EXPECT_TRUE(source2->loop);
    EXPECT_FALSE(source2->isPlaying());

    auto& world = engine::RenderWorld::Of(scene);
    // The original and its copy make two of each, counted before any frame has run, so
    // registration cannot wait for the copy's first frame.
    EXPECT_EQ(world.meshRenderers().size(), 2u);
    EXPECT_EQ(world.emitters().size(), 2u);
    EXPECT_EQ(world.cameras().size(), 2u);
    scene.Frame(1.0f / 45);
    // At 60 particles a second one frame of 1/45 s is worth 60 / 45 = 1.33 particles, so a single
    // frame is enough to see one.
    EXPECT_GT(em2->particleCount(), 0) << "the copy plays on its own Start";
}

}  // namespace
