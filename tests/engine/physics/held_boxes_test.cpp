// The sync keeps what it found out about each collider from step to step (its walk, whether a piece still
// rides in its group, what the chain above it holds). Whatever changes on a collider, its object or the chain
// above must still reach the simulation in the step it is made and in the next: the boxes a long-running
// world holds are checked against those of a world that sees the scene for the first time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using engine::BoxCollider;
using engine::BulletWorld;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

constexpr float kDt = engine::Time::kFixedDeltaTime;
const Vec3 kNoGravity{0, 0, 0};

class HeldBoxesTest : public ::testing::Test {
protected:
    // A rail carrying two wagons: "Wagon" with three pieces in a row, "Tender" with one piece and a hull on
    // a kinematic body of its own; a post stands alone beside them.
    void SetUp() override {
        world.reset();
        scene.reset();
        engine::Time::Reset();
        scene = std::make_unique<engine::Scene>();
        world = std::make_unique<BulletWorld>();
        colliders.clear();
        slots.clear();
        bodies.clear();
        rail = scene->CreateObject("Rail");
        wagon = Child(rail, "Wagon", {0, 0, 10});
        for (int i = 0; i < 3; ++i)
            pieces[i] = Piece(wagon, "Piece" + std::to_string(i), {0, 0.5f, 1.5f * i});
        tender = Child(rail, "Tender", {0, 0, 16});
        Register(*tender->Add<BoxCollider>());
        colliders.back()->size = {1, 0.5f, 2};
        tenderBody = tender->Add<engine::Rigidbody>();
        tenderBody->isKinematic = true;
        bodies.push_back(tenderBody);
        world->AddBody(*tenderBody);
        coal = Piece(tender, "Coal", {0, 0.75f, 0});
        post = Piece(nullptr, "Post", {3, 0, 0});
    }
    void TearDown() override {
        world.reset();
        scene.reset();
        engine::Time::Reset();
    }

    SceneObject* Child(SceneObject* parent, const std::string& name, Vec3 local) {
        SceneObject* o = parent ? parent->CreateChild(name) : scene->CreateObject(name);
        o->node().SetLocalPosition(local);
        return o;
    }
    SceneObject* Piece(SceneObject* parent, const std::string& name, Vec3 local) {
        SceneObject* o = Child(parent, name, local);
        Register(*o->Add<BoxCollider>());
        return o;
    }
    void Register(BoxCollider& c) {
        colliders.push_back(&c);
        slots.push_back(world->AddCollider(c));
    }
    void Unregister(BoxCollider* c) {
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            if (colliders[i] != c) continue;
            world->RemoveCollider(slots[i]);
            colliders.erase(colliders.begin() + static_cast<std::ptrdiff_t>(i));
            slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        world->FinishRemovals();
    }
    static BoxCollider& Box(SceneObject* o) { return *o->Get<BoxCollider>(); }

    // The rail slides along every step, so that the wagons' pieces ride in their groups.
    void Sync() {
        rail->node().Translate({0, 0, -0.1f});
        world->Sync(kNoGravity, kDt);
    }
    void Step() {
        Sync();
        world->Step(kDt);
    }

    // Every registered collider as the running world holds it, against a world made now.
    void ExpectHeldAsAFreshWorld(const char* when) {
        SCOPED_TRACE(when);
        BulletWorld fresh;
        std::vector<std::uint32_t> freshSlots;
        for (BoxCollider* c : colliders) freshSlots.push_back(fresh.AddCollider(*c));
        for (engine::Rigidbody* b : bodies) fresh.AddBody(*b);
        fresh.Sync(kNoGravity, kDt);
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            SCOPED_TRACE(colliders[i]->sceneObject().name());
            BulletWorld::HeldBox held, expected;
            const bool isHeld = world->Held(slots[i], held);
            ASSERT_EQ(isHeld, fresh.Held(freshSlots[i], expected));
            if (!isHeld) continue;
            EXPECT_NEAR(held.center.x, expected.center.x, 1e-4f);
            EXPECT_NEAR(held.center.y, expected.center.y, 1e-4f);
            EXPECT_NEAR(held.center.z, expected.center.z, 1e-4f);
            EXPECT_GT(std::fabs(glm::dot(held.rotation, expected.rotation)), 1.0f - 1e-5f);
            EXPECT_NEAR(held.halfExtents.x, expected.halfExtents.x, 1e-6f);
            EXPECT_NEAR(held.halfExtents.y, expected.halfExtents.y, 1e-6f);
            EXPECT_NEAR(held.halfExtents.z, expected.halfExtents.z, 1e-6f);
        }
    }

    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<BulletWorld> world;
    std::vector<BoxCollider*> colliders;
    std::vector<std::uint32_t> slots;
    std::vector<engine::Rigidbody*> bodies;
    SceneObject *rail = nullptr, *wagon = nullptr, *tender = nullptr, *coal = nullptr, *post = nullptr;
    SceneObject* pieces[3] = {};
    engine::Rigidbody* tenderBody = nullptr;
};

TEST_F(HeldBoxesTest, EveryChangeReachesTheSimulationInItsOwnStepAndTheNext) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"collider disabled", [this] { Box(pieces[1]).enabled = false; }},
        {"collider disabled, then enabled again a step later",
         [this] {
             Box(pieces[1]).enabled = false;
             Step();
             Box(pieces[1]).enabled = true;
         }},
        {"object deactivated", [this] { pieces[0]->SetActive(false); }},
        {"object deactivated, then active again a step later",
         [this] {
             pieces[0]->SetActive(false);
             Step();
             pieces[0]->SetActive(true);
         }},
        {"wagon deactivated", [this] { wagon->SetActive(false); }},
        {"rail deactivated", [this] { rail->SetActive(false); }},
        {"collider destroyed", [this] { scene->Destroy(&Box(pieces[2])); }},
        {"object destroyed", [this] { scene->Destroy(pieces[1]); }},
        {"wagon destroyed", [this] { scene->Destroy(wagon); }},
        {"piece taken to the tender where it stands",
         [this] { pieces[1]->node().SetParent(&tender->node()); }},
        {"piece taken to the tender at the same local place",
         [this] { pieces[1]->node().SetParent(&tender->node(), false); }},
        {"piece taken off the rail", [this] { pieces[2]->node().SetParent(nullptr); }},
        {"wagon taken off the rail", [this] { wagon->node().SetParent(nullptr); }},
        {"box grown",
         [this] {
             Box(pieces[0]).size = {1, 2, 3};
         }},
        {"centre moved",
         [this] {
             Box(pieces[0]).center = {0, 0.25f, 0.5f};
         }},
        {"made a trigger", [this] { Box(pieces[1]).isTrigger = true; }},
        {"piece moved under the wagon",
         [this] {
             pieces[1]->node().SetLocalPosition({0.5f, 0.5f, 1.5f});
         }},
        {"piece turned under the wagon",
         [this] {
             pieces[1]->node().SetLocalRotation(engine::QuatFromEuler({0, 20, 0}));
         }},
        {"piece scaled",
         [this] {
             pieces[2]->node().SetLocalScale({2, 1, 1});
         }},
        {"same place written again",
         [this] {
             pieces[0]->node().SetLocalPosition({0, 0.5f, 0});
         }},
        {"wagon scaled",
         [this] {
             wagon->node().SetLocalScale({1, 1, 1.5f});
         }},
        {"wagon turned",
         [this] {
             wagon->node().SetLocalRotation(engine::QuatFromEuler({0, 45, 5}));
         }},
        {"rail jumped and turned",
         [this] {
             rail->node().SetPosition({4, 1, -30});
             rail->node().SetRotation(engine::QuatFromEuler({0, 90, 0}));
         }},
        {"tender's body starts simulating", [this] { tenderBody->isKinematic = false; }},
        {"tender's body simulates for a step, then follows its node again",
         [this] {
             tenderBody->isKinematic = false;
             Step();
             tenderBody->isKinematic = true;
         }},
        {"a piece added to the wagon",
         [this] {
             Piece(wagon, "Extra", {0, 1.5f, 1.5f});
         }},
        {"a piece removed, and its slot taken by a new one on the wagon",
         [this] {
             Unregister(&Box(pieces[1]));
             Piece(wagon, "Extra", {0, 1.5f, 3});
         }},
        {"the post removed", [this] { Unregister(&Box(post)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int i = 0; i < 4; ++i) Step();  // long enough for every piece to ride
        c.change();
        Sync();
        ExpectHeldAsAFreshWorld("the step of the change");
        world->Step(kDt);
        Sync();
        ExpectHeldAsAFreshWorld("the step after");
        world->Step(kDt);
    }
}

// Many steps of a wagon that keeps sliding and of one at rest: the pieces ride along with nothing of their
// own worked out, and still stand where their nodes are.
TEST_F(HeldBoxesTest, RidingPiecesStayWhereTheirNodesAreOverManySteps) {
    wagon->node().SetLocalRotation(engine::QuatFromEuler({0, 10, 0}));
    Box(pieces[0]).center = {0.1f, 0, 0.2f};
    for (int i = 0; i < 60; ++i) {
        Step();
        if (i == 30) tender->node().SetParent(nullptr);  // the tender stops; the wagon goes on
    }
    Sync();
    ExpectHeldAsAFreshWorld("after 60 steps");
    for (SceneObject* piece : pieces) {
        const engine::Node& n = piece->node();
        const Vec3 expected = n.position() + n.rotation() * (Box(piece).center * n.lossyScale());
        BulletWorld::HeldBox mine;
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            if (colliders[i] == &Box(piece)) {
                ASSERT_TRUE(world->Held(slots[i], mine));
            }
        }
        EXPECT_NEAR(mine.center.x, expected.x, 1e-4f) << piece->name();
        EXPECT_NEAR(mine.center.z, expected.z, 1e-4f) << piece->name();
    }
}

}  // namespace
