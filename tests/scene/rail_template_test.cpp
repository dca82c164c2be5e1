// The crossing rail as its template builds it, in a bare scene: every piece in its place with its name,
// components, mesh and material; a removed rail leaves no object, component or renderer behind; and a Ref
// into a removed rail reads empty, even once later rails have taken its storage and slots.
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

// One expected child of the rail's root, in creation order.
struct Expected {
    const char* name;
    engine::MeshPtr mesh;  // null: the child carries no mesh renderer
    Vec3 position;
    bool active;
};

TEST_F(RailTemplateTest, SpawnsEveryPieceInOrderWithItsComponentsMeshAndMaterial) {
    const float h = scene::kRailHalfLength;
    std::vector<Expected> expected = {{"EnemySlots", nullptr, Vec3(0), true}};
    for (int i = 0; i < 8; ++i)
        expected.push_back({"Track", scene::shapes::CrossingSegment(), Vec3(-h + 2 + 4.0f * i, 0, 0), true});
    for (float x : {-4.5f, 3.2f, 6.0f})
        expected.push_back({"Stone", scene::shapes::Stone(), Vec3(x, 0, 0.3f), false});
    expected.push_back({"Column", scene::shapes::Column(), Vec3(-3.6f, 0, 0), false});
    expected.push_back({"RecordMarker", nullptr, Vec3(-2.2f, 1.6f, 0), true});

    engine::SceneObject* root = scene.Spawn(scene::RailTemplate());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Rail");
    ASSERT_EQ(root->behaviours().size(), 1u);
    auto* rail = root->Get<RailControl>();
    ASSERT_NE(rail, nullptr);

    const auto white = scene::Solid(engine::Color::White());
    const engine::Quat unturned = engine::QuatFromEuler(Vec3(0));
    ASSERT_EQ(root->node().childCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const engine::SceneObject& child = root->node().child(i)->object();
        SCOPED_TRACE(std::string(e.name) + " at " + std::to_string(i));
        EXPECT_EQ(child.name(), e.name);
        EXPECT_EQ(child.activeSelf(), e.active);
        EXPECT_EQ(child.node().localPosition(), e.position);
        EXPECT_TRUE(SameBits(child.node().localRotation(), unturned));
        if (e.mesh) {
            ASSERT_EQ(child.behaviours().size(), 1u);
            auto* renderer = child.Get<engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->mesh, e.mesh);
            ASSERT_EQ(renderer->materials.size(), 1u);
            EXPECT_EQ(renderer->materials[0], white);
            EXPECT_EQ(child.node().childCount(), 0u);
        }
    }

    // The conveyor's two end markers hang under the slots' node, which the rail knows.
    const engine::Node& slots = *root->node().child(0);
    ASSERT_EQ(slots.childCount(), 2u);
    EXPECT_EQ(slots.child(0)->object().name(), "RightEnd");
    EXPECT_EQ(slots.child(0)->localPosition(), Vec3(h, 0, 0));
    EXPECT_EQ(slots.child(1)->object().name(), "LeftEnd");
    EXPECT_EQ(slots.child(1)->localPosition(), Vec3(-h, 0, 0));
    EXPECT_EQ(rail->railEnemySlot, &slots);
    EXPECT_EQ(rail->railRightEnd, slots.child(0));
    EXPECT_EQ(rail->railLeftEnd, slots.child(1));

    // The record marker: its label and its post, the only piece with a mesh of its own kind.
    const engine::SceneObject& marker = root->node().child(13)->object();
    auto* label = marker.Get<engine::TextLabel3D>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "RECORD");
    EXPECT_TRUE(label->billboard);
    EXPECT_EQ(rail->recordPanel, label);
    ASSERT_EQ(marker.node().childCount(), 1u);
    const engine::SceneObject& post = marker.node().child(0)->object();
    EXPECT_EQ(post.name(), "Post");
    auto* postRenderer = post.Get<engine::MeshRenderer>();
    ASSERT_NE(postRenderer, nullptr);
    ASSERT_NE(postRenderer->mesh, nullptr);
    EXPECT_EQ(postRenderer->mesh->name(), "record post");
    EXPECT_EQ(postRenderer->materials.size(), 1u);

    // The rail's own lists name its pieces in order.
    ASSERT_EQ(rail->rails.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(rail->rails[i].get(), &root->node().child(1 + i)->object());
    ASSERT_EQ(rail->stones.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(rail->stones[i].get(), &root->node().child(9 + i)->object());
    EXPECT_EQ(rail->column.get(), &root->node().child(12)->object());

    // Every renderer woke and joined the render world: 12 pieces and the post, and the label.
    const auto& world = engine::RenderWorld::Of(scene);
    EXPECT_EQ(world.meshRenderers().size(), 13u);
    EXPECT_EQ(world.labels().size(), 1u);
}

TEST_F(RailTemplateTest, TwoRailsShareTheirMeshesAndMaterialButNotTheirPieces) {
    engine::SceneObject* a = scene.Spawn(scene::RailTemplate());
    engine::SceneObject* b = scene.Spawn(scene::RailTemplate());
    ASSERT_EQ(a->node().childCount(), b->node().childCount());
    for (std::size_t i = 1; i < 13; ++i) {
        auto* ra = a->node().child(i)->object().Get<engine::MeshRenderer>();
        auto* rb = b->node().child(i)->object().Get<engine::MeshRenderer>();
        ASSERT_NE(ra, nullptr);
        ASSERT_NE(rb, nullptr);
        EXPECT_NE(ra, rb);
        EXPECT_EQ(ra->mesh, rb->mesh);
        EXPECT_EQ(ra->materials[0], rb->materials[0]);
        EXPECT_NE(a->node().child(i)->object().slot(), b->node().child(i)->object().slot());
    }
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

    engine::SceneObject* first = scene.Spawn(scene::RailTemplate());
    Held held;
    Hold(*first, held);
    ASSERT_EQ(held.objects.size(), 18u);     // the root, 14 children, 2 end markers and the post
    ASSERT_EQ(held.components.size(), 15u);  // the rail, 13 renderers and the label
    // As an empty crossing does in its first frame: most pieces go at once, the rest with the rail.
    auto* rail = first->Get<RailControl>();
    for (const auto& track : rail->rails) engine::Destroy(track.get());
    engine::Destroy(rail->column.get());
    Flush();
    for (const auto& track : rail->rails) EXPECT_FALSE(track) << "a destroyed track still reads live";
    EXPECT_FALSE(rail->column);
    EXPECT_TRUE(rail->stones[0]);
    EXPECT_EQ(first->node().childCount(), 14u - 9u);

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
    for (int i = 0; i < 3; ++i) later.push_back(scene.Spawn(scene::RailTemplate()));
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
