// The crossing rail as its template builds it, in a bare scene: its frame, and a kit that lays every piece
// with its name, mesh and material; a removed rail leaves no object, component or renderer behind; and a
// Ref into a removed rail reads empty, even once later rails have taken its storage and slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "player/RunStage.h"
#include "rails/rail/RailControl.h"
#include "scene/art/materials.h"
#include "scene/art/shapes.h"
#include "scene/templates/pieces.h"
#include "scene/templates/rail_templates.h"

namespace {

using engine::Vec3;

bool SameBits(const engine::Quat& a, const engine::Quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class RailTemplateTest : public ::testing::Test {
protected:
    // The rail places itself on the live stage when it wakes; these tests look at it on its own.
    void SetUp() override {
        savedStage = RunStage::current;
        RunStage::current = nullptr;
    }
    void TearDown() override { RunStage::current = savedStage; }

    void Flush() { scene.Frame(1.0f / 45); }

    RunStage* savedStage = nullptr;
    engine::Scene scene;
};

TEST_F(RailTemplateTest, SpawnsItsFrameOnlyAndKnowsTheKitItLaysTheRestFrom) {
    const float h = scene::kRailHalfLength;
    engine::SceneObject* root = scene.Spawn(scene::RailTemplate());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Rail");
    ASSERT_EQ(root->behaviours().size(), 1u);
    auto* rail = root->Get<RailControl>();
    ASSERT_NE(rail, nullptr);
    EXPECT_NE(rail->kit, nullptr);

    // The conveyor's two end markers hang under the slots' node, which the rail knows.
    ASSERT_EQ(root->node().childCount(), 1u);
    const engine::Node& slots = *root->node().child(0);
    EXPECT_EQ(slots.object().name(), "EnemySlots");
    ASSERT_EQ(slots.childCount(), 2u);
    EXPECT_EQ(slots.child(0)->object().name(), "RightEnd");
    EXPECT_EQ(slots.child(0)->localPosition(), Vec3(h, 0, 0));
    EXPECT_EQ(slots.child(1)->object().name(), "LeftEnd");
    EXPECT_EQ(slots.child(1)->localPosition(), Vec3(-h, 0, 0));
    EXPECT_EQ(rail->railEnemySlot, &slots);
    EXPECT_EQ(rail->railRightEnd, slots.child(0));
    EXPECT_EQ(rail->railLeftEnd, slots.child(1));

    // Nothing is laid before Init decides what the rail keeps.
    EXPECT_TRUE(rail->rails.empty());
    EXPECT_TRUE(rail->stones.empty());
    EXPECT_FALSE(rail->column);
    EXPECT_EQ(rail->recordPanel, nullptr);
    EXPECT_EQ(engine::RenderWorld::Of(scene).meshRenderers().size(), 0u);
}

TEST_F(RailTemplateTest, TwoRailsShareTheirKitsMeshesAndMaterialButNotTheirPieces) {
    const engine::Template rail = scene::RailTemplate();
    engine::SceneObject* a = scene.Spawn(rail);
    engine::SceneObject* b = scene.Spawn(rail);
    const auto* ka = a->Get<RailControl>()->kit.get();
    EXPECT_EQ(ka, b->Get<RailControl>()->kit.get());
    const auto white = scene::Solid(engine::Color::White());
    for (std::size_t i = 0; i < RailKit::kTracks; ++i) {
        auto* ra = ka->Track(*a, i)->Get<engine::MeshRenderer>();
        auto* rb = ka->Track(*b, i)->Get<engine::MeshRenderer>();
        ASSERT_NE(ra, nullptr);
        ASSERT_NE(rb, nullptr);
        EXPECT_NE(ra, rb);
        EXPECT_EQ(ra->mesh, scene::shapes::CrossingSegment());
        EXPECT_EQ(ra->mesh, rb->mesh);
        ASSERT_EQ(ra->materials.size(), 1u);
        EXPECT_EQ(ra->materials[0], white);
        EXPECT_EQ(ra->materials[0], rb->materials[0]);
        EXPECT_TRUE(SameBits(ra->sceneObject().node().localRotation(), engine::QuatFromEuler(Vec3(0))));
    }
    const engine::TextLabel3D* label = ka->RecordMarker(*a);
    const auto* post = label->sceneObject().node().child(0)->object().Get<engine::MeshRenderer>();
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->mesh->name(), "record post");
    EXPECT_EQ(label->sceneObject().node().localPosition(), Vec3(-2.2f, 1.6f, 0));
}

// Everything a spawned rail holds, as Refs, to be read after it is gone.
struct Held {
    std::vector<engine::Ref<engine::SceneObject>> objects;
    std::vector<engine::Ref<engine::Behaviour>> components;
};

void Hold(engine::SceneObject& o, Held& held) {
    held.objects.emplace_back(&o);
    for (const auto& b : o.behaviours()) held.components.emplace_back(b.get());
    for (engine::Node* c : o.node().children()) Hold(c->object(), held);
}

TEST_F(RailTemplateTest, ARemovedRailLeavesNothingAndItsRefsStayEmptyAfterItsStorageIsReused) {
    const auto& world = engine::RenderWorld::Of(scene);
    const std::size_t objects = scene.objectCount(), live = engine::Object::LiveCount();
    const std::size_t renderers = world.meshRenderers().size(), labels = world.labels().size();
    const std::size_t roots = scene.roots().size();

    // An empty crossing that keeps a stone (found by its draws): the frame, the stone and the marker.
    engine::SceneObject* first = nullptr;
    for (std::uint64_t seed = 1; seed < 5000 && !first; ++seed) {
        engine::Random::Seed(seed);
        engine::SceneObject* o = scene.Spawn(scene::RailTemplate());
        o->Get<RailControl>()->Init(0, true);
        if (!o->isDestroyed() && o->node().childCount() == 3 &&
            o->node().child(1)->object().name() == "Stone") {
            first = o;
        } else {
            engine::Destroy(o);
        }
        Flush();
    }
    ASSERT_NE(first, nullptr);
    Held held;
    Hold(*first, held);
    ASSERT_EQ(held.objects.size(), 7u);     // the root, 3 children, 2 end markers and the post
    ASSERT_EQ(held.components.size(), 4u);  // the rail, 2 renderers and the label
    EXPECT_EQ(world.meshRenderers().size(), renderers + 2);
    EXPECT_EQ(world.labels().size(), labels + 1);

    engine::Destroy(first);
    Flush();
    for (std::size_t i = 0; i < held.objects.size(); ++i) EXPECT_FALSE(held.objects[i]) << "object " << i;
    for (std::size_t i = 0; i < held.components.size(); ++i)
        EXPECT_FALSE(held.components[i]) << "component " << i;
    EXPECT_EQ(scene.objectCount(), objects);
    EXPECT_EQ(engine::Object::LiveCount(), live);
    EXPECT_EQ(world.meshRenderers().size(), renderers);
    EXPECT_EQ(world.labels().size(), labels);
    EXPECT_EQ(scene.roots().size(), roots);

    // New rails are built in the storage and slots the first one gave back; its Refs still read empty.
    std::vector<engine::SceneObject*> later;
    for (int i = 0; i < 3; ++i) {
        later.push_back(scene.Spawn(scene::RailTemplate()));
        const RailKit& kit = *later.back()->Get<RailControl>()->kit;
        for (std::size_t t = 0; t < RailKit::kTracks; ++t) kit.Track(*later.back(), t);
        kit.RecordMarker(*later.back());
    }
    Flush();
    for (const auto& ref : held.objects) EXPECT_FALSE(ref);
    for (const auto& ref : held.components) EXPECT_FALSE(ref);
    for (engine::SceneObject* o : later) {
        Held now;
        Hold(*o, now);
        for (const auto& ref : now.objects) EXPECT_TRUE(ref);
        for (const auto& ref : now.components) EXPECT_TRUE(ref);
    }
    for (engine::SceneObject* o : later) engine::Destroy(o);
    Flush();
    EXPECT_EQ(scene.objectCount(), objects);
    EXPECT_EQ(engine::Object::LiveCount(), live);
    EXPECT_EQ(world.meshRenderers().size(), renderers);
}

// A piece's rotation from its angles: unturned pieces take a kept value, which must be the very one the
// angles give (bit for bit, the sign of a zero included), and turned ones are worked out as ever.
TEST_F(RailTemplateTest, PieceRotationIsTheOneItsAnglesGiveBitForBit) {
    engine::SceneObject* parent = scene.CreateObject("Parent");
    const auto mesh = scene::shapes::Stone();
    const auto material = scene::Solid(engine::Color::White());
    const Vec3 cases[] = {Vec3(0),         Vec3(-0.0f, 0, 0), Vec3(0, -0.0f, 0), Vec3(0, 0, -0.0f),
                          Vec3(0, 180, 0), Vec3(90, 0, 0),    Vec3(-60, 0, 0),   Vec3(0, 0, 1e-30f)};
    for (const Vec3& euler : cases) {
        SCOPED_TRACE(std::to_string(euler.x) + "," + std::to_string(euler.y) + "," + std::to_string(euler.z));
        engine::SceneObject* piece = scene::MeshChild(*parent, "Piece", mesh, material, Vec3(1, 2, 3), euler);
        EXPECT_TRUE(SameBits(piece->node().localRotation(), engine::QuatFromEuler(euler)));
        EXPECT_EQ(piece->node().localPosition(), Vec3(1, 2, 3));
        EXPECT_EQ(&piece->node().parent()->object(), parent);
    }
}

}  // namespace
