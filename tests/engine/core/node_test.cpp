// Node placement: world values through parents, keeping world or local placement on re-parenting,
// Euler angles, LookAt.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/core.h"

namespace {

// Compares each component within an absolute eps and carries on after a mismatch, so one call can
// report x, y and z together. A failure is reported at these lines rather than at the caller,
// which is why the table test below names its case with a trace.
void ExpectVec(const engine::Vec3& a, const engine::Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Node, WorldPlacementComposesThroughParents) {
    engine::Scene scene;
    auto* parent = scene.CreateObject("p");
    parent->node().SetLocalPosition({0, 0, 10});
    parent->node().SetLocalEulerAngles({0, 90, 0});
    auto* child = parent->CreateChild("c");
    child->node().SetLocalPosition({0, 0, 1});
    // A quarter turn about y carries +z onto +x, so the child's local (0,0,1) becomes (1,0,0) and
    // the parent's (0,0,10) is added, giving (1,0,10).
    ExpectVec(child->node().position(), {1, 0, 10});
    ExpectVec(child->node().forward(), {1, 0, 0});
    // SetPosition takes a world point, so the parent's placement has to be undone to store it:
    // here the local position must work out as (10,5,0) for the world read to give (0,5,0).
    child->node().SetPosition({0, 5, 0});
    ExpectVec(child->node().position(), {0, 5, 0});
}

TEST(Node, SetParentKeepsWorldOrLocal) {
    engine::Scene scene;
    auto* a = scene.CreateObject("a");
    a->node().SetLocalPosition({3, 0, 0});
    a->node().SetLocalScale({2, 2, 2});
    auto* b = scene.CreateObject("b");
    b->node().SetLocalPosition({1, 1, 1});
    // With true the world placement survives, so the local values must absorb the parent's:
    // position (1-3)/2, 1/2, 1/2 = (-1, 0.5, 0.5) and scale 0.5, which the parent's scale of 2
    // brings back to 1.
    b->node().SetParent(&a->node(), true);
    ExpectVec(b->node().position(), {1, 1, 1});
    ExpectVec(b->node().lossyScale(), {1, 1, 1});
    auto* c = scene.CreateObject("c");
    c->node().SetLocalPosition({1, 0, 0});
    // With false the local values stay as they are and the world ones change: x becomes 3 + 2*1 =
    // 5.
    c->node().SetParent(&a->node(), false);
    ExpectVec(c->node().position(), {5, 0, 0});
}

TEST(Node, EulerAnglesRoundTrip) {
    const engine::Vec3 cases[] = {{0, 0, 0}, {29.6f, 20, 0}, {10, 200, 30}, {0, 359, 0}, {45, 45, 45}};
    for (const auto& e : cases) {
        // The angles that come back are not compared with e directly, since different triples can
        // describe one rotation. Both are turned into quaternions and compared there.
        const engine::Vec3 back = engine::EulerFromQuat(engine::QuatFromEuler(e));
        const engine::Quat q1 = engine::QuatFromEuler(e), q2 = engine::QuatFromEuler(back);
        // q and -q are the same rotation, so a dot product of -1 is as good as 1, hence the
        // absolute value.
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    // Here the angles themselves are checked: a negative yaw comes back as its positive
    // equivalent, -90 as 270. The tolerance is wider because the values are in degrees.
    ExpectVec(engine::EulerFromQuat(engine::QuatFromEuler({0, -90, 0})), {0, 270, 0}, 1e-3f);
}

TEST(Node, LookAtPointsForwardAtTheTarget) {
    engine::Scene scene;
    auto* cam = scene.CreateObject("cam");
    cam->node().SetPosition({0, 5, -5});
    cam->node().LookAt({0, 0, 0});
    // The expected direction is target minus position, (0,0,0) - (0,5,-5) = (0,-5,5), brought to
    // unit length.
    ExpectVec(cam->node().forward(), glm::normalize(engine::Vec3(0, -5, 5)));
}

}  // namespace

namespace {
TEST(Node, SpawningUnderAParentShrunkToNothingPlacesTheCopyAtItsOrigin) {
    engine::Scene scene;
    auto* plate = scene.CreateObject("plate");
    plate->node().SetLocalPosition({0, -60, -260});
    plate->node().SetLocalScale({0, 0, 0});
    auto* copy = scene.Spawn(engine::Template("model", [](engine::SceneObject&) {}), &plate->node());
    // A zero parent scale has no inverse, so a local position derived by dividing by it would be
    // infinite or NaN. The exact comparison fails on either.
    EXPECT_EQ(copy->node().localPosition(), engine::Vec3(0));
    // Once the plate has a size again, the copy must appear at the plate's own origin, which shows
    // that nothing unusable was stored while the scale was zero.
    plate->node().SetLocalScale({1, 1, 1});
    ExpectVec(copy->node().position(), {0, -60, -260});
}
// World values are kept between reads: every kind of change above a node must reach it, and a kept value
// must be exactly what composing the chain afresh gives.
TEST(Node, KeptWorldValuesFollowEveryChangeAbove) {
    // A change receives the two nodes above the leaf and never the leaf itself, so whatever the
    // leaf reports afterwards has to have come down the chain.
    struct Case {
        const char* name;
        std::function<void(engine::Node& root, engine::Node& mid)> change;
    };
    const Case cases[] = {
        {"root moved",
         [](engine::Node& r, engine::Node&) {
             r.SetLocalPosition({5, 0, 0});
         }},
        {"root turned",
         [](engine::Node& r, engine::Node&) {
             r.SetLocalEulerAngles({0, 90, 0});
         }},
        {"root scaled",
         [](engine::Node& r, engine::Node&) {
             r.SetLocalScale({2, 3, 4});
         }},
        {"mid set in world terms",
         [](engine::Node&, engine::Node& m) {
             // Root stands unturned at (1,2,3), so this world point is stored as the local
             // (-2,0,-6).
             m.SetPosition({-1, 2, -3});
         }},
        {"mid turned and rescaled after it slid",
         [](engine::Node&, engine::Node& m) {
             m.SetLocalPosition({0, 2, 0});
             (void)m.position();
             // The read just before has refreshed mid after its slide, so this turn must mark the
             // kept values out of date a second time.
             m.SetLocalEulerAngles({-40, 5, 70});
             m.SetLocalScale({1, 2, 0.5f});
         }},
        {"mid re-parented to the top", [](engine::Node&, engine::Node& m) { m.SetParent(nullptr, false); }},
        {"mid looks away",
         [](engine::Node&, engine::Node& m) {
             m.LookAt({0, 10, 0});
         }},
        // A slide leaves the axes below as they were; a turn or rescale after it, above or at the node,
        // before anything is read, must still reach the whole chain.
        {"root slid, then mid turned unread",
         [](engine::Node& r, engine::Node& m) {
             r.SetLocalPosition({5, 0, 0});
             m.SetLocalEulerAngles({0, -60, 15});
         }},
        {"mid slid, then root turned unread",
         [](engine::Node& r, engine::Node& m) {
             m.SetLocalPosition({0, 4, 1});
             r.SetLocalEulerAngles({30, 0, 0});
         }},
        {"mid slid, then root rescaled unread",
         [](engine::Node& r, engine::Node& m) {
             m.SetLocalPosition({0, 4, 1});
             r.SetLocalScale({2, 1, 3});
         }},
        {"mid turned, then root slid unread",
         [](engine::Node& r, engine::Node& m) {
             m.SetLocalEulerAngles({0, 0, 90});
             r.SetLocalPosition({-2, 0, 7});
         }},
        {"root slid twice with a read between",
         [](engine::Node& r, engine::Node& m) {
             r.SetLocalPosition({5, 0, 0});
             (void)m.position();
             // The read between the slides leaves mid up to date, so the second slide must be
             // noticed from a refreshed state and not merely add to a pending one.
             r.SetLocalPosition({5, 0, -3});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scene, so changes don't pile up from one case to the next.
        engine::Scene scene;
        auto* root = scene.CreateObject("root");
        root->node().SetLocalPosition({1, 2, 3});
        auto* mid = root->CreateChild("mid");
        mid->node().SetLocalPosition({0, 1, 0});
        mid->node().SetLocalEulerAngles({10, 20, 30});
        auto* leaf = mid->CreateChild("leaf");
        leaf->node().SetLocalPosition({0, 0, 2});
        leaf->node().SetLocalScale({0.5f, 0.5f, 0.5f});
        // read (and keep) everything once before the change
        (void)leaf->node().position();
        (void)leaf->node().lossyScale();
        c.change(root->node(), mid->node());

        // what composing the chain afresh gives
        engine::Mat4 m(1.0f);
        // Walks from the leaf to the top, multiplying each node's translate * rotate * scale on
        // the left, so the topmost parent is applied last. It uses local values alone and
        // therefore can't pick up a stale world value.
        for (const engine::Node* n = &leaf->node(); n; n = n->parent()) {
            m = glm::translate(engine::Mat4(1.0f), n->localPosition()) * glm::mat4_cast(n->localRotation()) *
                glm::scale(engine::Mat4(1.0f), n->localScale()) * m;
        }
        // The fourth column of the matrix is the translation, which is the leaf's world position.
        const engine::Vec3 expected(m[3]);
        ExpectVec(leaf->node().position(), expected);
        ExpectVec(leaf->node().TransformPoint({0, 0, 1}), engine::Vec3(m * engine::Vec4(0, 0, 1, 1)));
        ExpectVec(leaf->node().InverseTransformPoint(expected), {0, 0, 0});
        engine::Vec3 scale = leaf->node().localScale();
        // The expected world scale is the plain product of the local scales, with rotations
        // ignored: for "root scaled", (2,3,4) * 1 * 0.5 = (1, 1.5, 2).
        for (const engine::Node* n = leaf->node().parent(); n; n = n->parent()) scale *= n->localScale();
        ExpectVec(leaf->node().lossyScale(), scale);
    }
}

// A chain refreshed after slides alone holds the very values a chain built afresh at the new places works
// out: the physics compares poses read at different times bit for bit.
TEST(Node, SlidChainMatchesAFreshOneToTheBit) {
    // Builds the same three-level chain in either scene, differing just in where the root stands.
    // The uneven angles and scales make rounding matter, so doing the arithmetic in another order
    // is likely to show in the last bits.
    auto build = [](engine::Scene& scene, const engine::Vec3& rootAt) {
        auto* root = scene.CreateObject("root");
        root->node().SetLocalPosition(rootAt);
        root->node().SetLocalEulerAngles({3.7f, 41.3f, -12.9f});
        root->node().SetLocalScale({1.3f, 0.7f, 1.1f});
        auto* mid = root->CreateChild("mid");
        mid->node().SetLocalPosition({0.31f, 1.17f, -2.9f});
        mid->node().SetLocalEulerAngles({-20.5f, 7.25f, 33.3f});
        auto* leaf = mid->CreateChild("leaf");
        leaf->node().SetLocalPosition({0.013f, -0.77f, 2.21f});
        leaf->node().SetLocalEulerAngles({11, 12, 13});
        return leaf;
    };
    engine::Scene a, b;
    auto* slid = build(a, {1.1f, 2.3f, 3.7f});
    (void)slid->node().localToWorld();
    engine::Node& slidRoot = *slid->node().parent()->parent();
    const engine::Vec3 path[] = {{1.1f, 2.3f, -40.13f}, {1.1f, 2.3f, -40.91f}, {9.7f, -1.3f, -123.456f}};
    // Nothing is read inside the loop, so all the slides are pending together when the comparison
    // below makes its first read.
    for (const engine::Vec3& at : path) {
        slidRoot.SetLocalPosition(at);
        slid->node().parent()->SetLocalPosition({0.31f, 1.17f, -2.9f});  // written again, unchanged
    }
    // The fresh chain starts where the slid one ended, at the last point of the path.
    auto* fresh = build(b, path[2]);
    for (const auto* n : {&slid->node(), slid->node().parent()}) {
        // Picks the counterpart in the fresh scene, leaf for leaf and mid for mid.
        const engine::Node& m = n == &slid->node() ? fresh->node() : *fresh->node().parent();
        const engine::Mat4 got = n->localToWorld(), want = m.localToWorld();
        // Exact equality on purpose: a tolerance such as ExpectVec's would hide the last-bit
        // differences this test is about.
        for (int col = 0; col < 4; ++col) EXPECT_EQ(got[col], want[col]) << "column " << col;
        EXPECT_EQ(n->position(), m.position());
        EXPECT_EQ(n->rotation(), m.rotation());
        EXPECT_EQ(n->lossyScale(), m.lossyScale());
    }
}

// Needs no behaviour of its own; the test adds and destroys it just to change which components a
// subtree holds.
class Marker : public engine::Behaviour {};

// The structure version of a subtree: it moves when something is added, destroyed or moved in or out
// anywhere below, and holds still when things only move about or change their fields.
TEST(Node, StructureVersionMovesWithWhatASubtreeHolds) {
    engine::Scene scene;
    auto* ui = scene.CreateObject("ui");
    auto* panel = ui->CreateChild("panel");
    auto* other = scene.CreateObject("other");
    struct Case {
        const char* name;
        std::function<void()> change;
        bool changes;
    };
    // Filled in by the "grandchild is created" case and used by later ones through the reference
    // capture, so that case must run before them.
    engine::SceneObject* added = nullptr;
    // The cases share one scene and run in order, each starting from what the previous left.
    // Destroying the component counts at the Destroy call, so the frame that follows must not
    // count it again. Popup then moves out to other, and other returns under panel carrying it,
    // which is why destroying other is a change below ui.
    const Case cases[] = {
        {"a child moves",
         [&] {
             panel->node().SetLocalPosition({1, 2, 3});
         },
         false},
        {"an unrelated tree grows", [&] { other->CreateChild("x"); }, false},
        {"a grandchild is created", [&] { added = panel->CreateChild("popup"); }, true},
        {"a component is added below", [&] { added->Add<Marker>(); }, true},
        {"it is deactivated", [&] { added->SetActive(false); }, false},
        {"a component below is destroyed", [&] { engine::Destroy(added->Get<Marker>()); }, true},
        {"the frame removes it", [&] { scene.Frame(0.02f); }, false},
        {"a node moves out", [&] { added->node().SetParent(&other->node()); }, true},
        {"a node moves in", [&] { other->node().SetParent(&panel->node()); }, true},
        {"a node below is destroyed", [&] { engine::Destroy(other); }, true},
    };
    for (const Case& c : cases) {
        // Read again before each case, so a case is judged on its own change. The version is taken
        // at ui, while the changes happen at panel or deeper, so they must travel up to be seen.
        const std::uint64_t before = ui->node().structureVersion();
        c.change();
        // Tests for a difference alone; by how much the version moves is left open.
        EXPECT_EQ(ui->node().structureVersion() != before, c.changes) << c.name;
    }
}

}  // namespace
