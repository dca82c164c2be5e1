// A crossing rail laid from its kit ends up as the same tree as a rail built whole whose Init then drops
// what it does not keep: for every kind, with the same draws, the same pieces in the same order, with
// the same names, places, rotations, meshes, materials and active flags, and the same draws left over.
#include <cstring>

#include "engine/gfx/text_label_3d.h"
#include "scene/templates/rail_templates.h"
#include "tests/rails/rails_fixture.h"

namespace railtest {
namespace {

bool SameBits(const engine::Quat& a, const engine::Quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every difference between two trees, one line each, with the path where it is found.
void Compare(const engine::SceneObject& a, const engine::SceneObject& b, const std::string& path,
             std::vector<std::string>& out) {
    auto differ = [&](const char* what) { out.push_back(path + ": " + what); };
    if (a.name() != b.name()) differ("name");
    if (a.activeSelf() != b.activeSelf()) differ("active flag");
    if (a.node().localPosition() != b.node().localPosition()) differ("place");
    if (!SameBits(a.node().localRotation(), b.node().localRotation())) differ("rotation");
    if (a.node().localScale() != b.node().localScale()) differ("scale");
    if (a.behaviours().size() != b.behaviours().size()) differ("component count");
    const auto* ra = a.Get<engine::MeshRenderer>();
    const auto* rb = b.Get<engine::MeshRenderer>();
    if ((ra == nullptr) != (rb == nullptr)) {
        differ("mesh renderer");
    } else if (ra && (ra->mesh != rb->mesh || ra->materials.size() != rb->materials.size() ||
                      !std::equal(ra->materials.begin(), ra->materials.end(), rb->materials.begin()))) {
        differ("mesh or materials");
    }
    const auto* la = a.Get<engine::TextLabel3D>();
    const auto* lb = b.Get<engine::TextLabel3D>();
    if ((la == nullptr) != (lb == nullptr) || (la && la->text != lb->text)) differ("label");
    if (a.node().childCount() != b.node().childCount()) {
        differ("child count");
        return;
    }
    for (std::size_t i = 0; i < a.node().childCount(); ++i) {
        Compare(a.node().child(i)->object(), b.node().child(i)->object(),
                path + "/" + a.node().child(i)->object().name(), out);
    }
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
    };
    // Spawns and inits a rail from the given seed, lets the frame end, and notes the draw after it.
    Laid Lay(bool whole, std::uint64_t seed, bool onlySafe) {
        engine::Random::Seed(seed);
        RailControl* rc = whole ? SpawnWhole() : scene.Spawn(scene::RailTemplate())->Get<RailControl>();
        rc->Init(0, onlySafe);
        Laid laid{&rc->sceneObject(), engine::Random::NextBits()};
        scene.Frame(kDt);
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
                const Laid laid = Lay(false, seed, c.onlySafe);
                EXPECT_EQ(laid.nextDraw, whole.nextDraw) << "the draws went apart";
                ASSERT_EQ(laid.rail.get() == nullptr, c.removed);
                if (!c.removed) {
                    std::vector<std::string> differences;
                    Compare(*whole.rail, *laid.rail, "Rail", differences);
                    EXPECT_TRUE(differences.empty()) << testing::PrintToString(differences);
                    const RailControl* rc = laid.rail->Get<RailControl>();
                    EXPECT_EQ(rc->emcPool.size(), c.wagons);
                    EXPECT_EQ(
                        rc->recordPanel,
                        laid.rail->node().child(c.children.size() - 1)->object().Get<engine::TextLabel3D>());
                }
                Remove(laid);
            }
            Remove(whole);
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
