// A crossing rail laid from its kit ends up as the same tree as a rail built whole whose Init then drops
// what it does not keep: for every kind, with the same draws, the same pieces in the same order, with
// the same names, places, rotations, meshes, materials and active flags, and the same draws left over.
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "engine/gfx/text_label_3d.h"
#include "scene/templates/rail_templates.h"
#include "tests/rails/rails_fixture.h"

namespace railtest {
namespace {

// One line per object of a tree, depth first: its path, active flag, place, rotation and scale to the bit,
// its components, and its renderer's mesh and materials (the material by what it looks like: a wagon model
// may make its own).
std::string Bits(const float* f, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t u;
        std::memcpy(&u, &f[i], sizeof u);
        out += " " + std::to_string(u);
    }
    return out;
}

void Describe(const engine::SceneObject& o, const std::string& path, std::vector<std::string>& out) {
    const engine::Node& n = o.node();
    const engine::Vec3 p = n.localPosition(), s = n.localScale();
    const engine::Quat q = n.localRotation();
    const float placement[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
    std::string line = path + (o.activeSelf() ? " active" : " inactive") + Bits(placement, 10);
    for (const auto& b : o.behaviours()) line += std::string(" ") + typeid(*b).name();
    if (const auto* r = o.Get<engine::MeshRenderer>()) {
        line += " mesh " + std::to_string(reinterpret_cast<std::uintptr_t>(r->mesh.get()));
        for (const auto& m : r->materials) {
            const float c[] = {m->color.r, m->color.g, m->color.b, m->color.a};
            line += " material " + m->name + Bits(c, 4);
        }
    }
    if (const auto* label = o.Get<engine::TextLabel3D>()) line += " label " + label->text;
    out.push_back(line);
    for (const engine::Node* c : n.children()) Describe(c->object(), path + "/" + c->object().name(), out);
}

std::vector<std::string> ChildNames(const engine::SceneObject& o) {
    std::vector<std::string> names;
    for (const engine::Node* c : o.node().children()) names.push_back(c->object().name());
    return names;
}

class RailLayoutTest : public RailsTest {
protected:
    // How a rail was before its kit: every piece built with its frame, listed, and dropped by Init.
    RailControl* SpawnWhole() {
        RailControl* rc = scene.Spawn(scene::RailTemplate())->Get<RailControl>();
        const std::shared_ptr<const RailKit> kit = std::move(rc->kit);
        engine::SceneObject& root = rc->sceneObject();
        engine::Scene::Batch batch(scene);
        for (std::size_t i = 0; i < RailKit::kTracks; ++i) rc->rails.emplace_back(kit->Track(root, i));
        for (std::size_t i = 0; i < RailKit::kStones; ++i) rc->stones.emplace_back(kit->Stone(root, i));
        rc->column = kit->Column(root);
        rc->recordPanel = kit->RecordMarker(root);
        return rc;
    }

    struct Laid {
        engine::Ref<engine::SceneObject> rail;
        std::uint32_t nextDraw = 0;
        std::vector<std::string> tree;  // once its frame has ended
        std::size_t wagons = 0;
    };
    // Spawns and inits a rail from the given seed, lets the frame end, and notes the draw after it.
    Laid Lay(bool whole, std::uint64_t seed, bool onlySafe) {
        engine::Random::Seed(seed);
        RailControl* rc = whole ? SpawnWhole() : scene.Spawn(scene::RailTemplate())->Get<RailControl>();
        rc->Init(0, onlySafe);
        Laid laid{&rc->sceneObject(), engine::Random::NextBits(), {}, rc->emcPool.size()};
        scene.Frame(kDt);
        if (const engine::SceneObject* o = laid.rail.get()) Describe(*o, o->name(), laid.tree);
        return laid;
    }
    void Remove(const Laid& laid) {
        if (engine::SceneObject* o = laid.rail.get()) engine::Destroy(o);
        scene.Frame(kDt);
    }
};

TEST_F(RailLayoutTest, EveryKindOfRailKeepsTheTreeOfARailBuiltWhole) {
    using Names = std::vector<std::string>;
    std::vector<std::string> wagonRail = {"EnemySlots"};
    for (std::size_t i = 0; i < RailKit::kTracks; ++i) wagonRail.push_back("Track");
    wagonRail.push_back("RecordMarker");
    struct Case {
        const char* kind;
        bool onlySafe;
        int pattern;  // the only pattern the stage's table gives
        bool record;  // the rail's distance is in the record book
        bool removed;
        Names children;  // of the rail kept; the first seed that gives them is used
        std::size_t wagons;
    };
    const Case cases[] = {
        {"bare crossing", true, 0, false, false, {"EnemySlots", "RecordMarker"}, 0},
        {"crossing removed whole", true, 0, false, true, {}, 0},
        {"crossing with the record marker", true, 0, true, false, {"EnemySlots", "RecordMarker"}, 0},
        {"one stone", true, 0, false, false, {"EnemySlots", "Stone", "RecordMarker"}, 0},
        {"two stones", true, 0, false, false, {"EnemySlots", "Stone", "Stone", "RecordMarker"}, 0},
        {"the column", true, 0, false, false, {"EnemySlots", "Column", "RecordMarker"}, 0},
        {"a stone and the column",
         true,
         0,
         false,
         false,
         {"EnemySlots", "Stone", "Column", "RecordMarker"},
         0},
        {"one wagon", false, 0, false, false, wagonRail, 1},
        {"five wagons, one apart", false, 4, false, false, wagonRail, 5},
        {"three wagons", false, 11, true, false, wagonRail, 3},
    };
    const auto& world = engine::RenderWorld::Of(scene);
    const std::size_t objects = scene.objectCount(), live = engine::Object::LiveCount();
    const std::size_t renderers = world.meshRenderers().size(), labels = world.labels().size();
    stage->currentRailPassed = 2;  // + floor(local z 40) = 42
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DataControl::RECORD_DISTANCE_LAST_10[0] = c.record ? 42 : 0;
        stage->CURRENT_RAIL_APPEAR_RATE = c.onlySafe ? 0 : 100;
        stage->CURRENT_WAGON_PATTERN_RATE = std::vector<float>(13, 0.0f);
        for (int k = 0; k <= c.pattern; ++k) stage->CURRENT_WAGON_PATTERN_RATE[k] = 100;

        // The seed is found on the rail built whole; the laid rail must then match it.
        bool found = false;
        for (std::uint64_t seed = 1; seed < 20000 && !found; ++seed) {
            const Laid whole = Lay(true, seed, c.onlySafe);
            const engine::SceneObject* w = whole.rail.get();
            const bool match =
                c.removed
                    ? !w
                    : w && ChildNames(*w) == c.children && w->node().child(0)->childCount() == 2 + c.wagons &&
                          w->node().child(c.children.size() - 1)->object().activeSelf() == c.record;
            if (match) {
                found = true;
                SCOPED_TRACE(testing::Message() << "seed " << seed);
                Remove(whole);
                const Laid laid = Lay(false, seed, c.onlySafe);
                EXPECT_EQ(laid.nextDraw, whole.nextDraw) << "the draws went apart";
                ASSERT_EQ(laid.rail.get() == nullptr, c.removed);
                if (!c.removed) {
                    EXPECT_EQ(laid.tree, whole.tree);
                    EXPECT_EQ(laid.wagons, c.wagons);
                    const RailControl* rc = laid.rail->Get<RailControl>();
                    EXPECT_EQ(
                        rc->recordPanel,
                        laid.rail->node().child(c.children.size() - 1)->object().Get<engine::TextLabel3D>());
                }
                Remove(laid);
            } else {
                Remove(whole);
            }
        }
        EXPECT_TRUE(found) << "no seed gave this kind";
        // Removed, either rail leaves nothing behind.
        EXPECT_EQ(scene.objectCount(), objects);
        EXPECT_EQ(engine::Object::LiveCount(), live);
        EXPECT_EQ(world.meshRenderers().size(), renderers);
        EXPECT_EQ(world.labels().size(), labels);
    }
}

// The kit lays the rail's scenery fresh each time: tracks in a row between the conveyor's ends, stones and
// the column asleep until a crossing keeps them, all sharing the rail's meshes and its one material.
TEST_F(RailLayoutTest, TheKitLaysPiecesInTheirPlacesWithSharedMeshes) {
    const std::shared_ptr<const RailKit> kit = scene::CrossingRailKit();
    engine::SceneObject* root = scene.CreateObject("Rail");
    const float h = scene::kRailHalfLength;
    engine::SceneObject* first = kit->Track(*root, 0);
    engine::SceneObject* last = kit->Track(*root, RailKit::kTracks - 1);
    EXPECT_EQ(first->node().localPosition(), engine::Vec3(-h + 2, 0, 0));
    EXPECT_EQ(last->node().localPosition(), engine::Vec3(h - 2, 0, 0));
    engine::SceneObject* stone = kit->Stone(*root, 1);
    engine::SceneObject* column = kit->Column(*root);
    EXPECT_FALSE(stone->activeSelf());
    EXPECT_FALSE(column->activeSelf());
    EXPECT_TRUE(first->activeSelf());
    const auto* a = first->Get<engine::MeshRenderer>();
    const auto* b = last->Get<engine::MeshRenderer>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->mesh, b->mesh);
    ASSERT_EQ(a->materials.size(), 1u);
    EXPECT_EQ(a->materials[0], stone->Get<engine::MeshRenderer>()->materials[0]);
    engine::TextLabel3D* label = kit->RecordMarker(*root);
    EXPECT_EQ(label->text, "RECORD");
    EXPECT_TRUE(label->sceneObject().activeSelf());
    ASSERT_EQ(label->sceneObject().node().childCount(), 1u);
    EXPECT_EQ(label->sceneObject().node().child(0)->object().name(), "Post");
    engine::Destroy(root);
    scene.Frame(kDt);
}

}  // namespace
}  // namespace railtest
