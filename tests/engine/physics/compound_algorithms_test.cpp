// The compound contact tests of the physics backend against Bullet's own: the same scene in two worlds, one
// with Bullet's default collision set-up and one with the backend's, must agree to the last bit after every
// step (poses, velocities, every manifold and point in the dispatcher's order), whatever the pieces meet:
// the ground, each other, an intact wagon made before or after them, a wagon too big for the flat test, a
// compound changed in place, a piece taken out in mid-fall.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/compound_pair_algorithm.h"
#include "engine/physics/one_child_collision_configuration.h"
#include "engine/physics/one_child_compound_algorithm.h"

namespace {

// One step in seconds. The 240 steps of a scene make 4.8 s.
constexpr btScalar kDt = 0.02f;

// One scene, built the same way in both worlds. The piece that grows is number 1 and the one that
// leaves is number 2, so a recipe using growAtStep needs at least two pieces and one using
// removeAtStep at least three; with fewer, Step skips the change.
struct SceneRecipe {
    const char* name;
    int pieces;        // one-box compounds off their centre, thrown into a heap
    int plainBoxes;    // dynamic boxes whose shape is the bare box
    int wagonBoxes;    // boxes of a kinematic compound sliding through the heap (0: none)
    bool wagonFirst;   // the wagon joins the world before the pieces (so it is body 0 of their pairs)
    int growAtStep;    // a step at which one piece's compound gets a second child in place (-1: never)
    int removeAtStep;  // a step at which one piece leaves the world (-1: never)
};

// GoogleTest finds this by argument-dependent lookup and prints the recipe's name in place of its
// raw bytes.
void PrintTo(const SceneRecipe& recipe, std::ostream* out) {
    *out << recipe.name;
}

// One world of the scene, with either collision set-up.
struct Rig {
    // Members are destroyed from the last to the first, so the world goes before the solver,
    // broadphase, dispatcher and configuration it points to. Keep that order when adding a member.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* wagon = nullptr;
    btCompoundShape* grown = nullptr;
    btRigidBody* removed = nullptr;  // the piece that may leave the world
    bool out = false;                // it has left

    explicit Rig(bool ours) {
        if (ours)
            config = std::make_unique<engine::OneChildCollisionConfiguration>();
        else
            config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        world =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, config.get());
        world->setGravity(btVector3(0, -9.81f, 0));
    }
    // The bodies are destroyed before the world, so they have to leave it here first. A piece that
    // Step already took out is skipped, as it is no longer in the world.
    ~Rig() {
        for (auto& b : bodies) {
            if (b.get() != removed || !out) world->removeRigidBody(b.get());
        }
    }

    // The rig owns the shape and callers get a plain pointer. It stays valid as the vector grows,
    // because only the owning pointers move.
    btBoxShape* Box(const btVector3& half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        return static_cast<btBoxShape*>(shapes.back().get());
    }
    // False turns off the compound's tree of child bounds. The configuration test below shows that
    // a compound with a tree is left to Bullet's own algorithm.
    btCompoundShape* Compound() {
        shapes.push_back(std::make_unique<btCompoundShape>(false));
        return static_cast<btCompoundShape*>(shapes.back().get());
    }
    // Mass 0 leaves the inertia zero, which makes a static body, as for the ground and the wagon.
    // There is no motion state, so the start pose comes from the construction info. The body is
    // not yet in the world; the caller adds it once its flags and velocities are set.
    btRigidBody* Body(btCollisionShape* shape, btScalar mass, const btTransform& pose) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        info.m_angularDamping = 0.05f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        return bodies.back().get();
    }

    // Everything is computed from the recipe and loop counters, with nothing random, so two rigs
    // get equal bodies in equal order; Differences relies on that to match them by index. The
    // ground is body 0, its top face at y = 0 (centre -0.5, half height 0.5).
    void Build(const SceneRecipe& recipe) {
        Body(Box({20, 0.5f, 20}), 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world->addRigidBody(bodies.back().get());
        // Mass 0 plus the kinematic flag means the solver does not move the wagon; Step does. Its
        // boxes sit 0.7 apart along z, each turned 0.1 rad more than the last. Their undersides
        // are at 0.1 + 0.4 - 0.35 = 0.15, so the wagon clears the ground and meets only the heap.
        auto addWagon = [&] {
            btCompoundShape* c = Compound();
            for (int i = 0; i < recipe.wagonBoxes; ++i)
                c->addChildShape(
                    btTransform(btQuaternion(btVector3(0, 1, 0), 0.1f * i), btVector3(0, 0.4f, 0.7f * i)),
                    Box({0.3f, 0.35f, 0.3f}));
            wagon = Body(c, 0, btTransform(btQuaternion::getIdentity(), btVector3(-3, 0.1f, -1)));
            wagon->setCollisionFlags(wagon->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            wagon->setActivationState(DISABLE_DEACTIVATION);
            world->addRigidBody(wagon);
        };
        if (recipe.wagonBoxes > 0 && recipe.wagonFirst) addWagon();
        // The modulo terms spread the pieces while the height grows by 0.45 each, so they fall
        // onto one another. Piece 4, for example, starts at x -0.5, y 2.4, z 0 with mass 1.4.
        for (int i = 0; i < recipe.pieces; ++i) {
            btCompoundShape* c = Compound();
            // A box off the body's centre, as a thrown wagon piece's collider sits off its node.
            c->addChildShape(btTransform(btQuaternion(btVector3(1, 0, 1).normalized(), 0.3f * i),
                                         btVector3(0.1f * (i % 3), 0.15f, -0.05f * (i % 2))),
                             Box({0.25f + 0.02f * i, 0.12f, 0.18f}));
            const btTransform pose(
                btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.7f * i),
                btVector3(0.35f * (i % 4) - 0.5f, 0.6f + 0.45f * i, 0.3f * (i % 3) - 0.3f));
            btRigidBody* b = Body(c, 1 + 0.1f * i, pose);
            b->setLinearVelocity(btVector3(0.8f - 0.3f * i, -1.0f, 0.4f * (i % 2)));
            b->setAngularVelocity(btVector3(2.0f * (i % 3), 1.0f, -1.5f));
            world->addRigidBody(b);
            // Grown is a shape and removed is a body, because one change is made to the compound
            // and the other to the world.
            if (i == 1) grown = c;
            if (i == 2) removed = b;
        }
        // These start at y = 3 and up, above the highest piece (2.85 with six pieces), so they
        // drop onto the heap.
        for (int i = 0; i < recipe.plainBoxes; ++i) {
            btRigidBody* b =
                Body(Box({0.2f, 0.2f, 0.2f}), 1,
                     btTransform(btQuaternion::getIdentity(), btVector3(0.2f * i, 3.0f + 0.5f * i, 0.1f)));
            b->setAngularVelocity(btVector3(0, 3, 1));
            world->addRigidBody(b);
        }
        if (recipe.wagonBoxes > 0 && !recipe.wagonFirst) addWagon();
    }

    void Step(const SceneRecipe& recipe, int step) {
        if (wagon) {
            // Slides through the heap along +x, as the belt carries a wagon.
            btTransform t = wagon->getWorldTransform();
            // 0.05 per step of 0.02 s is 2.5 m/s. From x = -3 the wagon is at -0.5, where the
            // first pieces start, after 50 steps and at 9 after 240.
            t.setOrigin(t.getOrigin() + btVector3(0.05f, 0, 0));
            wagon->setWorldTransform(t);
        }
        // The child is added while the body is in the world and its pairs may already have
        // algorithms chosen for a one-child compound. Those must notice the change and fall back,
        // which the test checks through the fallback count. Mass and inertia stay as they were for
        // one box.
        if (step == recipe.growAtStep && grown) {
            grown->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.3f, 0, 0)),
                                 Box({0.1f, 0.1f, 0.1f}));
        }
        // Only the world lets go of the body. It stays in the list, so the indices of the other
        // bodies do not shift and Differences goes on comparing its last pose.
        if (step == recipe.removeAtStep && removed) {
            world->removeRigidBody(removed);
            out = true;
        }
        // Zero substeps makes Bullet advance by exactly the time given, one step per call, with no
        // leftover time carried over or interpolated.
        world->stepSimulation(kDt, 0, kDt);
    }
};

// Compares the three used components and leaves out the fourth, which is padding here. Comparing
// bytes is stricter than ==: 0.0 and -0.0 count as different.
bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}
bool SameBits(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r) {
        if (!SameBits(a.getBasis()[r], b.getBasis()[r])) return false;
    }
    return SameBits(a.getOrigin(), b.getOrigin());
}

// Everything the solver and the game read, compared bit for bit; empty when the worlds agree.
std::string Differences(const Rig& bullet, const Rig& ours) {
    // Returns at the first difference, bodies before manifolds, so the message names the earliest
    // thing in this order and not necessarily the cause.
    for (std::size_t i = 0; i < bullet.bodies.size(); ++i) {
        const btRigidBody& a = *bullet.bodies[i];
        const btRigidBody& b = *ours.bodies[i];
        if (!SameBits(a.getWorldTransform(), b.getWorldTransform()))
            return "pose of body " + std::to_string(i);
        if (!SameBits(a.getLinearVelocity(), b.getLinearVelocity()))
            return "velocity of body " + std::to_string(i);
        if (!SameBits(a.getAngularVelocity(), b.getAngularVelocity()))
            return "spin of body " + std::to_string(i);
        if (a.getActivationState() != b.getActivationState()) return "sleep of body " + std::to_string(i);
    }
    const int count = bullet.dispatcher->getNumManifolds();
    // Must come before the loop below, which uses one index for both dispatchers.
    if (count != ours.dispatcher->getNumManifolds()) return "manifold count";
    // The two worlds hold different objects, so pointers cannot be compared across them; each body
    // is turned into its place in its own rig, or -1 if it is not there.
    auto index = [](const Rig& rig, const btCollisionObject* o) {
        for (std::size_t i = 0; i < rig.bodies.size(); ++i) {
            if (rig.bodies[i].get() == o) return static_cast<int>(i);
        }
        return -1;
    };
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold& a = *bullet.dispatcher->getManifoldByIndexInternal(m);
        const btPersistentManifold& b = *ours.dispatcher->getManifoldByIndexInternal(m);
        const std::string at = "manifold " + std::to_string(m) + ": ";
        // Which body comes first matters too: the same two bodies swapped count as a difference,
        // since the normal and the child labels depend on it.
        if (index(bullet, a.getBody0()) != index(ours, b.getBody0()) ||
            index(bullet, a.getBody1()) != index(ours, b.getBody1()))
            return at + "bodies";
        if (a.getNumContacts() != b.getNumContacts()) return at + "point count";
        for (int p = 0; p < a.getNumContacts(); ++p) {
            const btManifoldPoint& pa = a.getContactPoint(p);
            const btManifoldPoint& pb = b.getContactPoint(p);
            if (!SameBits(pa.m_localPointA, pb.m_localPointA) ||
                !SameBits(pa.m_localPointB, pb.m_localPointB) ||
                !SameBits(pa.m_positionWorldOnA, pb.m_positionWorldOnA) ||
                !SameBits(pa.m_positionWorldOnB, pb.m_positionWorldOnB) ||
                !SameBits(pa.m_normalWorldOnB, pb.m_normalWorldOnB))
                return at + "point place";
            // The impulse is what the solver left on the point, so a mismatch here shows even when
            // the geometry agrees.
            if (std::memcmp(&pa.m_distance1, &pb.m_distance1, sizeof(btScalar)) != 0 ||
                std::memcmp(&pa.m_appliedImpulse, &pb.m_appliedImpulse, sizeof(btScalar)) != 0)
                return at + "point depth or impulse";
            // The labels name the child box that was hit, so an algorithm that bypasses Bullet's
            // compound code still has to fill them in the same way.
            if (pa.m_index0 != pb.m_index0 || pa.m_index1 != pb.m_index1 || pa.m_partId0 != pb.m_partId0 ||
                pa.m_partId1 != pb.m_partId1)
                return at + "child labels";
            // A point kept from earlier steps has a higher count than one newly made at the same
            // place, so this tells whether both worlds matched old points to new ones alike.
            if (pa.getLifeTime() != pb.getLifeTime()) return at + "point lifetime";
        }
    }
    return {};
}

// What the backend's world ran its pairs through, over the whole run.
struct Seen {
    // Sums over all steps, not distinct pairs: a pair that lives for ten steps adds ten.
    int oneChild = 0, pairs = 0, fallbacks = 0, childPoints = 0;
};

class ReadAlgorithms : public btOverlapCallback {
public:
    Seen* seen;
    bool processOverlap(btBroadphasePair& pair) override {
        // A pair that has no algorithm yet holds null, and the cast of null gives null, so it is
        // not counted.
        if (auto* one = dynamic_cast<engine::OneChildCompoundAlgorithm*>(pair.m_algorithm)) {
            ++seen->oneChild;
            if (one->fallback()) ++seen->fallbacks;
        }
        if (auto* flat = dynamic_cast<engine::CompoundPairAlgorithm*>(pair.m_algorithm)) {
            ++seen->pairs;
            if (flat->fallback()) ++seen->fallbacks;
        }
        // Returning true would make the cache remove the pair, and this visitor must leave the
        // world as it found it.
        return false;
    }
};

// Call it after a step, when the narrowphase has given the overlapping pairs their algorithms. It
// only reads, so the backend's world stays comparable with Bullet's.
void Note(Rig& ours, Seen& seen) {
    ReadAlgorithms read;
    read.seen = &seen;
    ours.world->getPairCache()->processAllOverlappingPairs(&read, ours.dispatcher.get());
    for (int m = 0; m < ours.dispatcher->getNumManifolds(); ++m) {
        const btPersistentManifold& manifold = *ours.dispatcher->getManifoldByIndexInternal(m);
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            // Index 0 is a compound's first child and -1 means no child, so only points on a
            // second or later box count.
            if (manifold.getContactPoint(p).m_index0 > 0 || manifold.getContactPoint(p).m_index1 > 0)
                ++seen.childPoints;
        }
    }
}

class CompoundAlgorithmsTest : public ::testing::TestWithParam<SceneRecipe> {};

// Steps both worlds together and stops at the first mismatch, since after one differing bit the
// later steps would differ as well and hide where it began. The counts checked at the end guard
// against a scene that agrees only because the backend's algorithms were not used.
TEST_P(CompoundAlgorithmsTest, AgreesWithBulletToTheBitEveryStep) {
    const SceneRecipe& recipe = GetParam();
    Rig bullet(false), ours(true);
    bullet.Build(recipe);
    ours.Build(recipe);
    Seen seen;
    int touchingSteps = 0;
    for (int step = 0; step < 240; ++step) {
        bullet.Step(recipe, step);
        ours.Step(recipe, step);
        const std::string differs = Differences(bullet, ours);
        ASSERT_EQ(differs, "") << recipe.name << ", step " << step;
        Note(ours, seen);
        // Counts steps with at least one manifold; it does not ask whether the manifold holds
        // points.
        if (ours.dispatcher->getNumManifolds() > 0) ++touchingSteps;
    }
    // The scene did exercise the backend's tests, not only Bullet's.
    EXPECT_GT(touchingSteps, 100) << recipe.name;
    EXPECT_GT(seen.oneChild + seen.pairs, 0) << recipe.name;
    EXPECT_GT(seen.pairs, 0) << recipe.name;
    // A wagon with a single box has no child index above 0, so the check needs at least two.
    if (recipe.wagonBoxes > 1) {
        EXPECT_GT(seen.childPoints, 0) << recipe.name << ": no point on a wagon's later box";
    }
    if (recipe.growAtStep >= 0) {
        EXPECT_GT(seen.fallbacks, 0) << recipe.name;
    }
}

// The numbers follow the fields of SceneRecipe: pieces, plain boxes, wagon boxes, wagon first,
// grow step, remove step. In the mid-fall scene, for example, piece 2 leaves at step 40, which is
// 0.8 s in.
INSTANTIATE_TEST_SUITE_P(Scenes, CompoundAlgorithmsTest,
                         ::testing::Values(SceneRecipe{"PiecesOnTheGround", 6, 0, 0, false, -1, -1},
                                           SceneRecipe{"PiecesAndPlainBoxes", 5, 3, 0, false, -1, -1},
                                           SceneRecipe{"AWagonMadeBeforeThePieces", 6, 2, 5, true, -1, -1},
                                           SceneRecipe{"AWagonMadeAfterThePieces", 6, 2, 5, false, -1, -1},
                                           SceneRecipe{"AWagonTooBigForTheFlatTest", 5, 0, 20, true, -1, -1},
                                           SceneRecipe{"AWagonTooBigMadeAfter", 5, 0, 20, false, -1, -1},
                                           SceneRecipe{"APieceTakenOutInMidFall", 6, 1, 5, true, -1, 40},
                                           SceneRecipe{"APieceGrowsASecondBox", 6, 0, 0, false, 30, -1}),
                         [](const ::testing::TestParamInfo<SceneRecipe>& info) {
                             // This becomes part of the test's name, so recipe names must be
                             // unique and made of letters and digits, without spaces.
                             return std::string(info.param.name);
                         });

// What the set-up hands each kind of pair to.
TEST(OneChildCollisionConfiguration, PicksTheTestByTheCompoundsChildren) {
    engine::OneChildCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btCompoundShape one(false), two(false), tree(true), wide(false), empty(false);
    one.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 0)), &box);
    // Both get the same two children and differ only in having a tree, so a different result
    // against the one-box piece comes from the tree alone.
    for (btCompoundShape* c : {&two, &tree}) {
        c->addChildShape(btTransform::getIdentity(), &box);
        c->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(1, 0, 0)), &box);
    }
    // One child more than the flat test's limit, so against a one-box piece the pair count is just
    // over it.
    for (int i = 0; i < engine::CompoundPairAlgorithm::kMostChildPairs + 1; ++i)
        wide.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(float(i), 0, 0)), &box);
    btCollisionObject a, b;
    // The order of the two shapes matters for the wide wagon: placed first it goes to Bullet's
    // compound algorithm, but with the one-box piece first the one-child algorithm takes the pair,
    // as it can open up the piece and leave the wagon whole.
    enum Kind { kOneChild, kPair, kBulletCompound };
    struct Case {
        const char* name;
        btCollisionShape* shape0;
        btCollisionShape* shape1;
        Kind kind;
    } cases[] = {
        {"piece on a box", &one, &box, kOneChild},
        {"box on a piece", &box, &one, kOneChild},
        {"piece on a piece", &one, &one, kPair},
        {"wagon on a piece", &two, &one, kPair},
        {"piece on a wagon", &one, &two, kPair},
        {"wide wagon on a piece", &wide, &one, kBulletCompound},
        {"piece on a wide wagon", &one, &wide, kOneChild},
        {"two boxes on a box", &two, &box, kBulletCompound},
        {"a tree on a piece", &tree, &one, kBulletCompound},
        {"an empty compound on a box", &empty, &box, kBulletCompound},
    };
    for (const Case& c : cases) {
        a.setCollisionShape(c.shape0);
        b.setCollisionShape(c.shape1);
        btCollisionObjectWrapper w0(nullptr, c.shape0, &a, a.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper w1(nullptr, c.shape1, &b, b.getWorldTransform(), -1, -1);
        // The null manifold means no existing one is handed over, so the algorithm has to get its
        // own from the dispatcher. The last argument selects the table for contact points, the one
        // used in a simulation step.
        btCollisionAlgorithm* algorithm =
            dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        ASSERT_NE(algorithm, nullptr) << c.name;
        const bool oneChild = dynamic_cast<engine::OneChildCompoundAlgorithm*>(algorithm) != nullptr;
        const bool pair = dynamic_cast<engine::CompoundPairAlgorithm*>(algorithm) != nullptr;
        // Bullet's compound-against-compound algorithm derives from this class, so the cast covers
        // both. The backend's two classes must not derive from it, or the checks below would fail.
        const bool bulletCompound = dynamic_cast<btCompoundCollisionAlgorithm*>(algorithm) != nullptr;
        EXPECT_EQ(oneChild, c.kind == kOneChild) << c.name;
        EXPECT_EQ(pair, c.kind == kPair) << c.name;
        EXPECT_EQ(bulletCompound, c.kind == kBulletCompound) << c.name;
        // The algorithm was built in memory from the dispatcher, so it is destroyed by hand and
        // the memory given back; delete would be wrong here. The destructor comes first because it
        // still needs the dispatcher to release its manifolds.
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }
    EXPECT_EQ(dispatcher.getNumManifolds(), 0);  // every child test gave its manifold back
}

}  // namespace
