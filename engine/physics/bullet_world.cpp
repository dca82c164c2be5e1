// BulletWorld: the components mirrored into a Bullet dynamics world. Colliders without a simulated body are
// kinematic Bullet bodies that follow their nodes; a simulated Rigidbody owns one Bullet body whose shape is
// made of the solid colliders of its object. Filter groups let triggers see kinematic and static colliders,
// which Bullet's default groups would never pair.
#include "engine/physics/bullet_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/core/liveness.h"
#include "engine/core/node.h"
#include "engine/core/presize.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/bullet_presize.h"
#include "engine/physics/one_child_collision_configuration.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Kinematic colliders never pair with each other (no response, no events between two solid ones); triggers
// pair with everything.
constexpr int kGroupDynamic = 1 << 6;
constexpr int kGroupKinematic = 1 << 7;
constexpr int kGroupTrigger = 1 << 8;
constexpr int kMaskDynamic = kGroupDynamic | kGroupKinematic | kGroupTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic | kGroupTrigger;

constexpr int kOwnerCollider = 0;  // userIndex2 of a Bullet object: what its userIndex is a slot of
constexpr int kOwnerBody = 1;
constexpr int kOwnerGroup = 2;

// The user pointer of Bullet objects about to leave the world together.
char g_leavingMark;

bool Leaving(const btCollisionObject* o) {
    return o->getUserPointer() == &g_leavingMark;
}

// Drops every pair that touches a leaving object, in one pass over all pairs.
class LeavingPairs : public btOverlapCallback {
public:
    bool processOverlap(btBroadphasePair& pair) override {
        return Leaving(pair.m_pProxy0) || Leaving(pair.m_pProxy1);
    }

private:
    static bool Leaving(const btBroadphaseProxy* p) {
        return p && engine::Leaving(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
};

// A Bullet object's family (userIndex3): the slot of the scene object whose body moves it, or of its own
// object when no simulated body does. Colliders of one family never pair: a body does not hit the
// colliders of its own object and children, nor a trigger the solid box beside it.
class FamilyFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return o0->getUserIndex3() != o1->getUserIndex3();
    }
};

// During a swept-test pass (sweepStep > 0) every candidate the broadphase finds near a fast piece's path
// costs a sphere cast (a GJK search); one whose own box bounds the swept sphere cannot reach, even with a
// margin far above the cast's 1 mm, is refused before it: the cast would have found nothing. (Bullet asks
// with the moving piece first.)
class SweepDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btScalar sweepStep = 0;

    // Manifolds made since the touches were last read, and how many were made or freed in all: a manifold
    // not made since then has stood at its address all along, so its records of then are its own.
    std::vector<const btPersistentManifold*> made;
    std::uint64_t comings = 0;

    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override {
        btPersistentManifold* pm = btCollisionDispatcher::getNewManifold(b0, b1);
        made.push_back(pm);
        ++comings;
        return pm;
    }
    void releaseManifold(btPersistentManifold* manifold) override {
        ++comings;
        btCollisionDispatcher::releaseManifold(manifold);
    }

    bool needsCollision(const btCollisionObject* mover, const btCollisionObject* other) override {
        if (!btCollisionDispatcher::needsCollision(mover, other)) return false;
        if (sweepStep <= 0 || mover->isStaticOrKinematicObject()) return true;
        const btRigidBody* body = btRigidBody::upcast(mover);
        if (!body) return true;
        const btVector3 from = body->getWorldTransform().getOrigin();
        const btVector3 to = from + body->getLinearVelocity() * sweepStep;
        const btScalar reach = body->getCcdSweptSphereRadius() + kSweepSlack;
        btVector3 pathMin = from, pathMax = from;
        pathMin.setMin(to);
        pathMax.setMax(to);
        pathMin -= btVector3(reach, reach, reach);
        pathMax += btVector3(reach, reach, reach);
        btVector3 otherMin, otherMax;
        other->getCollisionShape()->getAabb(other->getWorldTransform(), otherMin, otherMax);
        return TestAabbAgainstAabb2(pathMin, pathMax, otherMin, otherMax);
    }

private:
    static constexpr btScalar kSweepSlack = 0.01f;
};

// Sync gives every kinematic body its velocity and step start as it places it (it knows which moved and
// whether they turned), so the world's own pass over all of them, which derives an angular velocity from
// every pair of rotation matrices even when nothing turned, is left out.
//
// A fast piece runs Bullet's swept test twice a step: once before the solver, for speculative contacts
// with what lies ahead, and once after it, to stop its move at the first thing its sweep meets. The first
// only matters for a piece that could be pushed through something within the step: one moving further
// than half its own smallest size plus half the thinnest solid box in the world (past that, its centre can
// get beyond the other's middle, and the solver would push it out the far side). Slower pieces are caught
// by the discrete test and pushed back the way they came, so the speculative pass skips them; the second
// pass keeps the body's own threshold (half its size), since stopping a move where the sweep meets
// something is what holds a piece back in a crowd, and leaving that out lets some fly further.
class KinematicSyncedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void saveKinematicState(btScalar) override {}

    // Set before each step: whether any piece is fast enough for a swept test, and if one is, half the
    // smallest size of the thinnest solid box taking part.
    bool anyFastPiece = false;
    float thinnestSolidHalf = 0;

    // What the pair pass left alone: by place in the dispatcher's list as the pass ended, the manifold
    // whose two sides were both asleep (Bullet does not even pair those, so their points stay as they
    // were), else null; and the dispatcher's count of manifolds made or freed at that moment. Taken inside
    // the step, when every manifold listed is live and its two objects are in the world.
    std::vector<const btPersistentManifold*> restingAt;
    std::uint64_t comingsAtPass = 0;

    void performDiscreteCollisionDetection() override {
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        const auto& dispatcher = static_cast<const SweepDispatcher&>(*m_dispatcher1);
        const int n = dispatcher.getNumManifolds();
        restingAt.resize(static_cast<std::size_t>(n));  // keeps its storage from step to step
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(i);
            const bool resting = !pm->getBody0()->isActive() && !pm->getBody1()->isActive();
            restingAt[static_cast<std::size_t>(i)] = resting ? pm : nullptr;
        }
        comingsAtPass = dispatcher.comings;
    }

protected:
    void createPredictiveContacts(btScalar dt) override {
        auto& dispatcher = static_cast<SweepDispatcher&>(*m_dispatcher1);
        dispatcher.sweepStep = dt;
        if (!anyFastPiece) {  // no sweep to widen
            btDiscreteDynamicsWorld::createPredictiveContacts(dt);
            dispatcher.sweepStep = 0;
            return;
        }
        const int n = m_nonStaticRigidBodies.size();
        ownThresholds_.resize(static_cast<std::size_t>(n));  // keeps its storage from step to step
        for (int i = 0; i < n; ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            ownThresholds_[static_cast<std::size_t>(i)] = b->getCcdMotionThreshold();
            if (b->getCcdMotionThreshold() > 0)
                b->setCcdMotionThreshold(b->getCcdMotionThreshold() + thinnestSolidHalf);
        }
        btDiscreteDynamicsWorld::createPredictiveContacts(dt);
        dispatcher.sweepStep = 0;
        for (int i = 0; i < n; ++i)
            m_nonStaticRigidBodies[i]->setCcdMotionThreshold(ownThresholds_[static_cast<std::size_t>(i)]);
    }

    void integrateTransforms(btScalar dt) override {
        auto& dispatcher = static_cast<SweepDispatcher&>(*m_dispatcher1);
        dispatcher.sweepStep = dt;
        btDiscreteDynamicsWorld::integrateTransforms(dt);
        dispatcher.sweepStep = 0;
    }

private:
    std::vector<btScalar> ownThresholds_;
};

// Boxes that follow their nodes slide with the belt, most of them every step: a leaf that reaches one box
// size ahead along the motion is taken out of its tree and put back every few steps rather than every step.
// Thrown and falling bodies keep tight leaves: a fat one would pair them with more neighbours, and each pair
// is a box-box test every step.
class BeltBroadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        m_prediction = proxy->m_collisionFilterGroup & kGroupDynamic ? 0 : 2;
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    }
};

constexpr float kMinHalfExtent = 1e-3f;
constexpr float kMinMass = 1e-4f;
constexpr float kAngularDamping = 0.05f;
constexpr float kPoseTolerance = 1e-5f;
// Passes of the contact solver per step (Bullet's default is 10). Debris here is a few loose pieces on the
// ground or on a rail, not a stack: five passes land, slide and come to rest as ten do (the difference is
// the size of one pass more or less, or of twenty), and the solver is a sixth of a bot run's instructions.
constexpr int kSolverIterations = 5;
// A kinematic collider sleeps after this many still steps in a row (a frame holds at most two steps at the
// game's frame rate).
constexpr int kStillStepsBeforeSleep = 2;
// How many slots ahead the sync's walk asks for the colliders it is about to read.
constexpr std::uint32_t kFetchAhead = 8;

// A hint that this memory is read soon; no effect on any value.
inline void FetchSoon(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform ToBt(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// Where a kinematic body stands for the coming step and how fast it got there (what the world's own pass
// would have worked out from its last two transforms).
void SetKinematicMotion(btRigidBody& o, const btTransform& t, const btVector3& linear,
                        const btVector3& angular) {
    o.setWorldTransform(t);
    o.setInterpolationWorldTransform(t);
    o.setLinearVelocity(linear);
    o.setAngularVelocity(angular);
    o.setInterpolationLinearVelocity(linear);
    o.setInterpolationAngularVelocity(angular);
}

bool SamePose(const Vec3& p, const Quat& q, const Vec3& p2, const Quat& q2) {
    const Vec3 d = p - p2;
    if (std::fabs(d.x) > kPoseTolerance || std::fabs(d.y) > kPoseTolerance || std::fabs(d.z) > kPoseTolerance)
        return false;
    return std::fabs(glm::dot(q, q2)) >= 1.0f - 1e-6f;
}

// The same three values (plain float comparison: glm's vector comparison is several times the work, and
// this runs for every riding piece every step).
inline bool Same(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool Same(const Quat& a, const Quat& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// Two vectors stored back to back against two others, as Same on each: the six lanes are compared in two
// overlapping loads of four (every riding piece's box and centre, every step).
inline bool SamePair(const Vec3* a, const Vec3* b) {
#if defined(__SSE2__)
    const auto* pa = reinterpret_cast<const float*>(a);
    const auto* pb = reinterpret_cast<const float*>(b);
    const __m128 low = _mm_cmpeq_ps(_mm_loadu_ps(pa), _mm_loadu_ps(pb));
    const __m128 high = _mm_cmpeq_ps(_mm_loadu_ps(pa + 2), _mm_loadu_ps(pb + 2));
    return _mm_movemask_ps(_mm_and_ps(low, high)) == 0xF;
#else
    return Same(a[0], b[0]) && Same(a[1], b[1]);
#endif
}

Vec3 Abs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

// SamePair reads a component's centre and size as one run of six floats.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(BoxCollider, size) == offsetof(BoxCollider, center) + sizeof(Vec3));
#pragma GCC diagnostic pop

struct ColliderRec {
    BoxCollider* c = nullptr;  // nullptr: free or retired slot
    std::unique_ptr<btBoxShape> shape;
    Vec3 shapeSize{-1, -1, -1};  // scaled full size the shape was made for
    Vec3 scaledCenter{0, 0, 0};
    std::unique_ptr<btRigidBody> object;  // the stand-alone kinematic body
    bool inWorld = false;                 // the stand-alone body is in the world
    bool addedAsTrigger = false;
    bool wanted = false;  // enabled, live, on an active object (this step)
    int holder = -1;      // slot of the body whose shape holds this collider, or -1
    Vec3 lastPos{0, 0, 0};
    Quat lastRot{1, 0, 0, 0};
    Vec3 velocity{0, 0, 0};  // kinematic velocity over the last step
    int stillSteps = 0;      // steps in a row the stand-alone body has not moved
    int group = -1;          // the group whose compound holds this collider, or -1
    bool placed = false;     // in the simulation last step, alone or in a group
    bool leftGroup = false;  // left its group this step
    bool solo = false;       // moved against its siblings once: stands alone from then on
    // Its place under the group's parent when the compound was built.
    Vec3 localPos{0, 0, 0}, localScale{1, 1, 1};
    Quat localRot{1, 0, 0, 0};
    Vec3 groupCenter{0, 0, 0};
    // The component's size and centre its box was last worked out from (the scale it was worked out with
    // stays while its place and its parent's scale do).
    // Back to back, in the component's order (centre, then size), to be compared as one.
    Vec3 madeCenter{0, 0, 0}, madeSize{-1, -1, -1};
    // scaledCenter is groupCenter (as Same says): worked out whenever either is written.
    bool centerAsBuilt = true;
    void SetScaledCenter(const Vec3& v) {
        scaledCenter = v;
        centerAsBuilt = Same(scaledCenter, groupCenter);
    }
    // A piece riding in its group, only carried by its parent, is not placed step by step: lastPos and
    // lastRot hold the pose of the step numbered poseSync, and from then on the pose is that of its place
    // (localPos, localRot, groupCenter) under the parent of group poseGroup.
    std::uint32_t poseSync = 0;
    int poseGroup = -1;
    // Its velocity is its parent's motion where it stands, worked out when a hit asks for it.
    bool velocityFromGroup = false;
    std::uint32_t localSeen = 0;  // its node's local version when its place was last known unchanged
    // Its parent's structure version and the world's body epoch when its object was last found riding in
    // its group (same parent, alive, no simulated body of its own): while both hold, so does that.
    std::uint64_t rideStructure = 0;
    std::uint32_t rideBodies = 0;
};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ColliderRec, madeSize) == offsetof(ColliderRec, madeCenter) + sizeof(Vec3));
#pragma GCC diagnostic pop

// The solid kinematic colliders on the children of one object (the pieces of an intact wagon) as one
// kinematic body: a compound of their boxes placed under the parent's pose. The belt slides a few hundred
// such boxes every step; as one broadphase leaf per wagon, Bullet re-files and pairs a tenth as many.
struct GroupRec {
    std::uint32_t parentObject = 0;  // scene object slot of the parent
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> object;
    std::vector<std::uint32_t> parts;      // collider slots by compound child index
    std::uint32_t revision = 0;            // counts changes to parts
    std::vector<std::uint32_t> wantParts;  // this step's members, once they differ from parts (see Join)
    // How many members joined this step. While they are parts' first ones in order (nearly every step:
    // the same pieces ride along) they are only counted, not copied.
    std::size_t wantCount = 0;
    bool wantDiffers = false;
    bool inWorld = false;
    bool placed = false;        // had members and a pose last step (a rebuild goes on from there)
    bool dirty = true;          // to be rebuilt before it moves again
    Vec3 parentScale{1, 1, 1};  // the parent's scale the compound was built with
    Vec3 wantScale{1, 1, 1};
    std::uint32_t wantSync = 0;  // the sync the parent's pose below was read in
    Vec3 wantPos{0, 0, 0};
    Quat wantRot{1, 0, 0, 0};
    Vec3 lastPos{0, 0, 0};
    Quat lastRot{1, 0, 0, 0};
    int stillSteps = 0;
    // The parent's world matrix in the sync of wantSync and in the one before (with its rotation then): the
    // poses of the pieces riding along follow from them.
    Mat4 worldNow{1.0f}, worldBefore{1.0f};
    Quat rotBefore{1, 0, 0, 0};
    // This step: nothing above the parent is doomed, inactive or simulated, and its scale is the one the
    // compound was built with, so pieces that did not change ride along.
    bool carries = false;
};

// Where a piece stands at its place under a parent of world matrix `parentWorld` and rotation `parentRot`:
// the same arithmetic as reading its node, so both agree to the last bit.
void PlacedPiece(const ColliderRec& r, const Mat4& parentWorld, const Quat& parentRot, Vec3& pos, Quat& rot) {
    rot = parentRot * r.localRot;
    pos = Vec3(Node::PlacedUnder(parentWorld, r.localPos)) + rot * r.groupCenter;
}

struct BodyRec {
    Rigidbody* rb = nullptr;  // nullptr: free slot
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::uint32_t> parts;  // collider slots; compound child index (or the single direct shape)
    std::uint32_t revision = 0;        // counts changes to parts
    std::vector<std::uint32_t> wantParts;  // this step's solid colliders
    bool active = false;                   // simulated this step
    bool inWorld = false;
    bool shapeDirty = true;
    bool fresh = true;  // every field still to be pushed
    Vec3 prevPos{0, 0, 0}, currPos{0, 0, 0}, writtenPos{0, 0, 0};
    Quat prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0}, writtenRot{1, 0, 0, 0};
    float pushedMass = 0;
    Vec3 pushedVelocity{0, 0, 0}, pushedAngular{0, 0, 0}, pushedGravity{0, 0, 0};
    std::uint32_t pushedConstraints = 0;
    Vec3 stepVelocity{0, 0, 0};
};

// A record back to its fresh state, keeping the storage of its member lists: a slot taken again by the
// next wagon or piece fills them without asking the heap.
template <class Rec>
void ResetKeepingLists(Rec& r) {
    auto parts = std::move(r.parts);
    auto wantParts = std::move(r.wantParts);
    const std::uint32_t revision = r.revision + 1;
    r = Rec{};
    r.revision = revision;
    parts.clear();
    wantParts.clear();
    r.parts = std::move(parts);
    r.wantParts = std::move(wantParts);
}

// Bullet's solver grows its constraint lists by doubling whenever a step holds more contacts than any
// before, and keeps them: in a long session that shows as resident memory stepping up runs after the
// start (a bot run's busiest step holds 300 to 400 contacts, a chain of smashed wagons more). Room for a
// busy step from the start keeps the curve flat and those steps off the heap. Its list of bodies is sized
// to each step's bodies whenever they are more than ever before (the busiest bot steps hold about 130).
class PresizedSolver : public btSequentialImpulseConstraintSolver {
public:
    static constexpr int kContacts = 1024;
    static constexpr int kBodies = 160;
    PresizedSolver() {
        m_tmpSolverContactConstraintPool.reserve(kContacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(kContacts);
        m_orderTmpConstraintPool.reserve(kContacts);
        m_orderFrictionConstraintPool.reserve(kContacts);
        PresizeArray(m_tmpSolverBodyPool, kBodies);
    }
};

// The dispatcher's list of every manifold, which Bullet keeps to itself.
struct DispatcherManifolds : btCollisionDispatcher {
    static btAlignedObjectArray<btPersistentManifold*>& Of(btCollisionDispatcher& d) {
        return d.*(&DispatcherManifolds::m_manifoldsPtr);
    }
};

// Room made at load for the busiest bot runs' steps (their most touching pairs and manifolds at once):
// growing late, these lists stepped resident memory up after dozens of runs.
constexpr int kPresizedPairs = 1024;
constexpr int kPresizedManifolds = 512;

struct BulletWorld::Impl {
    OneChildCollisionConfiguration config;
    SweepDispatcher dispatcher{&config};
    BeltBroadphase broadphase;
    PresizedSolver solver;
    KinematicSyncedWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape emptyShape{0.05f};  // the stand-in shape of a body without solid colliders
    FamilyFilter familyFilter;

    std::vector<ColliderRec> colliders;
    std::vector<BodyRec> bodies;
    std::vector<int> bodyOfObject;  // by scene object slot: the registered body on that object, or -1
    std::vector<GroupRec> groups;
    std::vector<int> groupOfObject;            // by parent object slot: its group, or -1
    std::vector<std::uint32_t> touchedGroups;  // groups with members this step
    // The touch records each manifold gave last step (by its place in the dispatcher's list), to be kept
    // while Bullet leaves it alone and the slots its points map to stay as they were (the revisions of a
    // group's or body's parts; a lone collider's object keeps its slot for its whole life).
    // The manifold is only compared, never read through: it may have been freed since.
    struct ManifoldMemo {
        const btPersistentManifold* manifold = nullptr;
        std::uint32_t revision0 = 0, revision1 = 0;
        std::uint32_t first = 0, count = 0;  // in lastTouches
    };
    std::vector<ManifoldMemo> memos, nextMemos;
    std::vector<ContactTouch> lastTouches;
    std::uint32_t PartsRevision(const btCollisionObject* o) const {
        const auto s = static_cast<std::size_t>(o->getUserIndex());
        if (o->getUserIndex2() == kOwnerBody) return bodies[s].revision;
        if (o->getUserIndex2() == kOwnerGroup) return groups[s].revision;
        return 0;
    }
    std::vector<std::uint32_t> liveGroups;  // groups with members last step
    std::vector<std::uint32_t> freeGroups;
    std::size_t groupPartsMost = 0;  // the most members any group has had: a group handed out holds as many
    std::vector<std::uint32_t> unshapeGroupsLater;  // groups that held a removed collider's shape

    // Objects of removed components still in the world, and every shape of the batch (a retiring body may
    // hold a collider's box), until the batch ends.
    std::vector<std::unique_ptr<btRigidBody>> retiring;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::uint32_t> unshapeLater;  // bodies that held a removed collider's shape
    std::vector<btRigidBody*> leaving;        // scratch of TakeOutAll

    // Takes many objects out of the world at once. One by one, Bullet walks every pair and the list of
    // moving bodies for each; together, their pairs go in one walk and the list is compacted once.
    void TakeOutAll(std::vector<btRigidBody*>& out) {
        if (out.size() <= 1) {
            for (btRigidBody* o : out) world.removeRigidBody(o);
            out.clear();
            return;
        }
        for (btRigidBody* o : out) o->setUserPointer(&g_leavingMark);
        LeavingPairs drop;
        world.getPairCache()->processAllOverlappingPairs(&drop, &dispatcher);
        auto& moving = world.getNonStaticRigidBodies();
        int kept = 0;
        for (int i = 0; i < moving.size(); ++i) {
            if (!Leaving(moving[i])) moving[kept++] = moving[i];
        }
        moving.resize(kept);
        for (btRigidBody* o : out) {
            world.btCollisionWorld::removeCollisionObject(o);
            o->setUserPointer(nullptr);
        }
        out.clear();
    }
    // Out of the world with the next TakeOutAll (before the step): for what leaves in numbers at once.
    void TakeOutLater(ColliderRec& c) {
        if (c.inWorld) leaving.push_back(c.object.get());
        c.inWorld = false;
    }
    void TakeOutLater(BodyRec& b) {
        if (b.inWorld) leaving.push_back(b.body.get());
        b.inWorld = false;
    }

    // Leaving the world at the end of the batch, all together.
    void Retire(std::unique_ptr<btRigidBody> object, bool inWorld) {
        if (!object || !inWorld) return;  // never in the world: freed here and now
        retiring.push_back(std::move(object));
    }
    void RetireShape(std::unique_ptr<btCollisionShape> shape) {
        if (shape) retiredShapes.push_back(std::move(shape));
    }
    void FinishRetiring() {
        // A body that lost a collider and stays is rebuilt at its next sync; it lets go of the old shapes
        // before they are freed (one removed with it in the batch has already retired).
        for (std::uint32_t b : unshapeLater) {
            if (bodies[b].rb) Unshape(bodies[b]);
        }
        unshapeLater.clear();
        for (std::uint32_t g : unshapeGroupsLater) TakeOutLater(groups[g]);
        for (auto& o : retiring) leaving.push_back(o.get());
        TakeOutAll(leaving);
        for (std::uint32_t g : unshapeGroupsLater) Unshape(groups[g]);
        unshapeGroupsLater.clear();
        retiring.clear();
        retiredShapes.clear();
    }
    void TakeOutLater(GroupRec& g) {
        if (g.inWorld) leaving.push_back(g.object.get());
        g.inWorld = false;
    }
    void TakeOut(GroupRec& g) {
        if (g.inWorld) world.removeRigidBody(g.object.get());
        g.inWorld = false;
    }
    // Out of the world and off its colliders' boxes, to be rebuilt when it has members again.
    void Unshape(GroupRec& g) {
        if (g.wantCount > 0) WriteOutMembers(g);  // the members counted so far are read from parts
        TakeOut(g);
        if (g.object) g.object->setCollisionShape(&emptyShape);
        ++g.revision;
        g.compound.reset();
        for (std::uint32_t s : g.parts) {
            if (colliders[s].group == &g - groups.data()) colliders[s].group = -1;
        }
        g.parts.clear();
        g.dirty = true;
    }
    // This step's members as a list of their own in wantParts.
    static void WriteOutMembers(GroupRec& g) {
        if (g.wantDiffers) return;
        g.wantParts.assign(g.parts.begin(), g.parts.begin() + static_cast<std::ptrdiff_t>(g.wantCount));
        g.wantDiffers = true;
    }
    // A member for this step's list of group gs. The same pieces in the same order as last step take the
    // short way.
    void Join(GroupRec& g, std::uint32_t gs, std::uint32_t slot) {
        if (!g.wantDiffers && g.wantCount != 0 && g.wantCount < g.parts.size() &&
            g.parts[g.wantCount] == slot) {
            ++g.wantCount;
            return;
        }
        JoinSlowly(g, gs, slot);
    }
    [[gnu::noinline]] void JoinSlowly(GroupRec& g, std::uint32_t gs, std::uint32_t slot) {
        if (g.wantCount == 0) touchedGroups.push_back(gs);
        if (!g.wantDiffers) {
            if (g.wantCount < g.parts.size() && g.parts[g.wantCount] == slot) {
                ++g.wantCount;
                return;
            }
            WriteOutMembers(g);
        }
        g.wantParts.push_back(slot);
        ++g.wantCount;
        groupPartsMost = std::max(groupPartsMost, g.wantCount);
    }
    void UnshapeGroupOf(ColliderRec& r) {
        if (r.group >= 0) Unshape(groups[static_cast<std::size_t>(r.group)]);
    }
    // The group of the children of this object, made on first use.
    std::uint32_t GroupFor(std::uint32_t parentObject) {
        if (parentObject >= groupOfObject.size())
            groupOfObject.resize(std::max<std::size_t>(parentObject + 1, groupOfObject.size() * 2), -1);
        if (groupOfObject[parentObject] < 0) {
            std::uint32_t gs;
            if (!freeGroups.empty()) {
                gs = freeGroups.back();
                freeGroups.pop_back();
            } else {
                gs = static_cast<std::uint32_t>(groups.size());
                groups.emplace_back();
            }
            GroupRec& g = groups[gs];
            g.parentObject = parentObject;
            // records are reused for other parents: grown once here, not member by member in play
            g.parts.reserve(groupPartsMost);
            g.wantParts.reserve(groupPartsMost);
            groupOfObject[parentObject] = static_cast<int>(gs);
        }
        return static_cast<std::uint32_t>(groupOfObject[parentObject]);
    }
    // A group left without members, already out of the world: its parent's slot may go to another object.
    void FreeGroup(std::uint32_t gs) {
        GroupRec& g = groups[gs];
        Unshape(g);
        if (g.parentObject < groupOfObject.size() && groupOfObject[g.parentObject] == static_cast<int>(gs))
            groupOfObject[g.parentObject] = -1;
        ResetKeepingLists(g);
        freeGroups.push_back(gs);
    }
    bool Grouped(ColliderRec& r, std::uint32_t slot, const Vec3& pos, const Quat& rot, float dt);
    // Asked of nearly every collider in every step, most of which ride: kept in the sync's loop.
    [[gnu::always_inline]] inline bool Riding(ColliderRec& r, std::uint32_t slot);
    // The part of Riding that looks past the collider itself: asked again only once the parent's subtree or
    // some body changed since it last held.
    [[gnu::noinline]] bool StillInGroup(ColliderRec& r, const SceneObject& o, const Node& parent);
    // The parent's pose, once per step.
    void ReadParent(GroupRec& g, const Node& parent) {
        if (g.wantSync != syncCount) ReadParentNow(g, parent);
    }
    void ReadParentNow(GroupRec& g, const Node& parent);
    void KnowLastPose(ColliderRec& r);
    Vec3 PieceVelocity(std::uint32_t slot, float dt);
    void AddKinematic(btRigidBody& o, const btTransform& t, bool trigger);
    bool PlaceKinematic(btRigidBody& o, const Vec3& pos, const Quat& rot, const Vec3& lastPos,
                        const Quat& lastRot, float dt, int& stillSteps);
    void SyncGroups(float dt);
    void RebuildGroup(GroupRec& g);
    // What the walk up from an object found: siblings (the pieces of one wagon) share their ancestors, so
    // each chain is walked once rather than once per collider under it. The answers hold from sync to sync
    // until the hierarchy changes (a parent, an active flag, something made or destroyed) or a body starts
    // or stops simulating; most steps change none of it.
    struct ChainMemo {
        std::uint32_t sync = 0;  // the chainStamp it was worked out under
        bool live = false;       // this object and every one above it: not doomed, active
        int bodyObject = -1;     // the object of the nearest simulated body at or above it, or -1
    };
    std::vector<ChainMemo> chainMemo;                       // by scene object slot
    std::uint32_t chainStamp = 0;                           // memos made under this stamp hold
    std::uint64_t chainStructure = 0, chainActivation = 0;  // the hierarchy's counters when it was taken
    bool chainChanged = true;     // a body was registered or removed, or started or stopped simulating
    std::uint32_t bodyEpoch = 1;  // counts those changes (what a riding piece's stamp was taken under)
    void NoteBodiesChanged() {
        chainChanged = true;
        ++bodyEpoch;
    }
    // A new stamp if anything the memos were worked out from may have changed since the last sync.
    void RenewChains() {
        const std::uint64_t structure = Node::structureCounter();
        const std::uint64_t activation = SceneObject::activationEpoch();
        if (!chainChanged && structure == chainStructure && activation == chainActivation) return;
        chainChanged = false;
        chainStructure = structure;
        chainActivation = activation;
        if (++chainStamp == 0) {  // wrapped: no memo may look fresh
            for (auto& memo : chainMemo) memo.sync = 0;
            chainStamp = 1;
        }
    }
    std::uint32_t syncCount = 0;
    const ChainMemo& Chain(const SceneObject& o);

    std::vector<std::uint32_t> freeColliders, freeBodies;
    std::size_t colliderCount = 0, bodyCount = 0;
    // One bit per collider slot in use. A busy moment (a wreck's pieces) leaves the slot list long and
    // mostly free afterwards: the sync walks the used slots, in slot order, without visiting the rest.
    std::vector<std::uint64_t> usedColliders;
    // The used slots, in order: made again only in a sync after a slot was taken or freed (most steps
    // neither register nor remove a collider).
    // Each entry carries what the walk asks for ahead of reading it (a component keeps its object for
    // life), and the list ends in kFetchAhead entries that point at nothing of use, so the look-ahead needs
    // no bounds test.
    struct WalkEntry {
        std::uint32_t slot;
        const void* component;
        const void* object;
    };
    std::vector<WalkEntry> walk;
    std::size_t walkCount = 0;  // the real entries, before the padding
    bool walkStale = true;
    void MarkUsed(std::uint32_t slot, bool used) {
        const std::size_t word = slot / 64;
        if (word >= usedColliders.size())
            usedColliders.resize(std::max(word + 1, usedColliders.size() * 2), 0);
        const std::uint64_t bit = std::uint64_t(1) << (slot % 64);
        const std::uint64_t bits = used ? usedColliders[word] | bit : usedColliders[word] & ~bit;
        if (bits == usedColliders[word]) return;
        usedColliders[word] = bits;
        walkStale = true;
    }
    // The used slots into `walk`, lowest first: the order the sync has always visited them in, which fixes
    // the order of every list it builds.
    void ListUsed() {
        if (!walkStale) return;
        walkStale = false;
        walk.clear();
        for (std::size_t word = 0; word < usedColliders.size(); ++word) {
            for (std::uint64_t bits = usedColliders[word]; bits; bits &= bits - 1) {
                const auto slot = static_cast<std::uint32_t>(word * 64 + std::countr_zero(bits));
                const BoxCollider* c = colliders[slot].c;
                walk.push_back({slot, c, &c->sceneObject()});
            }
        }
        walkCount = walk.size();
        walk.resize(walkCount + kFetchAhead, {0, &walkCount, &walkCount});
    }

    void TakeOut(BodyRec& b) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    void TakeOut(ColliderRec& c) {
        if (c.inWorld) world.removeRigidBody(c.object.get());
        c.inWorld = false;
    }
    // The body whose shape holds this collider, or nullptr.
    BodyRec* Holder(std::uint32_t slot) {
        const int h = colliders[slot].holder;
        return h >= 0 && bodies[h].rb ? &bodies[h] : nullptr;
    }
    // Out of the world and off every collider shape, to be rebuilt at its next sync: done before any of its
    // colliders' shapes is replaced or freed, so that no Bullet object points at a dead shape.
    void Unshape(BodyRec& b) {
        TakeOut(b);
        if (b.body) b.body->setCollisionShape(&emptyShape);
        b.compound.reset();
        ReleaseParts(b);
        b.shapeDirty = true;
    }
    void ReleaseParts(BodyRec& b) {
        ++b.revision;
        for (std::uint32_t s : b.parts) {
            if (colliders[s].holder == &b - bodies.data()) colliders[s].holder = -1;
        }
        b.parts.clear();
    }
    void SyncCollider(std::uint32_t slot, float dt);
    void SyncBody(BodyRec& b, const Vec3& gravity, float dt);
    // What the world's speculative contacts need to know before the step: whether any piece moves further
    // than its swept-test threshold, and then the half size of the thinnest solid box taking part (a walk
    // over every collider, made only in the steps that need it: a break-up's first moments).
    void PrepareSweeps(float dt);
    void RebuildShape(BodyRec& b);
};

void BulletWorld::UseAllocator(void* (*allocate)(std::size_t), void (*release)(void*)) {
    BulletMemory::UseHeap(allocate, release);
    BulletMemory::Install();
}

// Bullet's storage is reused from before its first object exists.
BulletWorld::BulletWorld() : impl_((BulletMemory::Install(), std::make_unique<Impl>())) {
    impl_->world.setGravity(btVector3(0, 0, 0));  // each body gets its own, see SyncBody
    impl_->world.setForceUpdateAllAabbs(false);   // sleeping and still objects keep their boxes
    // Most of the world slides along with the belt every step: new pairs are found in one pass of the moving
    // tree against both trees per step, not by a search of both trees for every box that moved.
    impl_->broadphase.m_deferedcollide = true;
    PresizePairs(*impl_->world.getPairCache(), &impl_->dispatcher, kPresizedPairs);
    PresizeArray(DispatcherManifolds::Of(impl_->dispatcher), kPresizedManifolds);
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->familyFilter);
    touches_.reserve(1024);
    impl_->lastTouches.reserve(1024);
    impl_->memos.reserve(256);
    impl_->nextMemos.reserve(256);
    impl_->world.restingAt.reserve(256);
    impl_->dispatcher.made.reserve(64);
    impl_->world.getSolverInfo().m_numIterations = kSolverIterations;
}

void BulletWorld::Reserve(std::size_t objects, std::size_t colliders, std::size_t bodies) {
    Impl& m = *impl_;
    const std::size_t groups = std::max<std::size_t>(colliders / 4, 16);
    Presize(m.colliders, colliders);
    Presize(m.freeColliders, colliders);
    Presize(m.walk, colliders + kFetchAhead);
    if (m.usedColliders.size() * 64 < colliders) m.usedColliders.resize((colliders + 63) / 64, 0);
    Presize(m.bodies, bodies);
    Presize(m.freeBodies, bodies);
    Presize(m.groups, groups);
    Presize(m.freeGroups, groups);
    Presize(m.touchedGroups, groups);
    Presize(m.liveGroups, groups);
    Presize(m.unshapeGroupsLater, groups);
    Presize(m.unshapeLater, bodies);
    Presize(m.leaving, colliders + groups + bodies);
    Presize(m.retiring, colliders + bodies);
    Presize(m.retiredShapes, colliders + bodies);
    if (m.bodyOfObject.size() < objects) m.bodyOfObject.resize(objects, -1);
    if (m.groupOfObject.size() < objects) m.groupOfObject.resize(objects, -1);
    if (m.chainMemo.size() < objects) m.chainMemo.resize(objects);
    const int inWorld = static_cast<int>(colliders + bodies);
    if (m.world.getCollisionObjectArray().capacity() < inWorld)
        m.world.getCollisionObjectArray().reserve(inWorld);
    if (m.world.getNonStaticRigidBodies().capacity() < inWorld)
        m.world.getNonStaticRigidBodies().reserve(inWorld);
}

void BulletWorld::FinishRemovals() {
    impl_->FinishRetiring();
}

BulletWorld::~BulletWorld() {
    impl_->FinishRetiring();
    for (ColliderRec& c : impl_->colliders) impl_->TakeOut(c);
    for (BodyRec& b : impl_->bodies) impl_->TakeOut(b);
    for (GroupRec& g : impl_->groups) impl_->TakeOut(g);
}

std::uint32_t BulletWorld::AddCollider(BoxCollider& c) {
    Impl& m = *impl_;
    std::uint32_t slot;
    if (!m.freeColliders.empty()) {
        slot = m.freeColliders.back();
        m.freeColliders.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m.colliders.size());
        m.colliders.emplace_back();
    }
    m.colliders[slot] = ColliderRec{};
    m.colliders[slot].c = &c;
    m.MarkUsed(slot, true);
    ++m.colliderCount;
    return slot;
}

std::uint32_t BulletWorld::AddBody(Rigidbody& rb) {
    Impl& m = *impl_;
    std::uint32_t slot;
    if (!m.freeBodies.empty()) {
        slot = m.freeBodies.back();
        m.freeBodies.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m.bodies.size());
        m.bodies.emplace_back();
    }
    ResetKeepingLists(m.bodies[slot]);
    m.bodies[slot].rb = &rb;
    ++m.bodyCount;
    m.NoteBodiesChanged();
    const std::uint32_t object = rb.sceneObject().slot();
    if (object >= m.bodyOfObject.size()) m.bodyOfObject.resize(std::max<std::size_t>(object + 1, 1024), -1);
    if (m.bodyOfObject[object] < 0) m.bodyOfObject[object] = static_cast<int>(slot);
    return slot;
}

void BulletWorld::RemoveCollider(std::uint32_t slot) {
    Impl& m = *impl_;
    ColliderRec& c = m.colliders[slot];
    if (!c.c) return;
    // A body must not keep a shape that is about to go: it lets go at the end of the batch, when the shape
    // is freed (its own removal in the same batch makes that moot).
    if (BodyRec* holder = m.Holder(slot))
        m.unshapeLater.push_back(static_cast<std::uint32_t>(holder - m.bodies.data()));
    if (c.group >= 0) m.unshapeGroupsLater.push_back(static_cast<std::uint32_t>(c.group));
    m.Retire(std::move(c.object), c.inWorld);
    m.RetireShape(std::move(c.shape));
    c = ColliderRec{};
    m.MarkUsed(slot, false);
    m.freeColliders.push_back(slot);
    --m.colliderCount;
}

void BulletWorld::RemoveBody(std::uint32_t slot) {
    Impl& m = *impl_;
    BodyRec& b = m.bodies[slot];
    if (!b.rb) return;
    const std::uint32_t object = b.rb->sceneObject().slot();
    if (object < m.bodyOfObject.size() && m.bodyOfObject[object] == static_cast<int>(slot))
        m.bodyOfObject[object] = -1;
    m.ReleaseParts(b);
    // Its shape (a collider's box or its compound) stays alive with it until it has left the world.
    m.Retire(std::move(b.body), b.inWorld);
    m.RetireShape(std::move(b.compound));
    ResetKeepingLists(b);
    m.NoteBodiesChanged();
    m.freeBodies.push_back(slot);
    --m.bodyCount;
}

BoxCollider* BulletWorld::collider(std::uint32_t slot) const {
    return slot < impl_->colliders.size() ? impl_->colliders[slot].c : nullptr;
}
std::size_t BulletWorld::colliderCount() const {
    return impl_->colliderCount;
}
std::size_t BulletWorld::bodyCount() const {
    return impl_->bodyCount;
}

void BulletWorld::Sync(const Vec3& gravity, float dt) {
    Impl& m = *impl_;
    // Which bodies simulate this step; a body that stops simulating leaves the world first, so that its
    // colliders can stand alone below.
    for (BodyRec& b : m.bodies) {
        if (!b.rb) continue;
        const Rigidbody& rb = *b.rb;
        const bool wasActive = b.active;
        b.active = Live(rb) && rb.sceneObject().activeInHierarchy() && !rb.isKinematic;
        if (b.active != wasActive) m.NoteBodiesChanged();
        if (!b.active) m.TakeOutLater(b);
        b.wantParts.clear();
    }
    m.RenewChains();
    if (++m.syncCount == 0) {  // wrapped: no pose may look a step old
        for (GroupRec& g : m.groups) g.wantSync = 0;
        for (ColliderRec& c : m.colliders) c.poseSync = 0;
        m.syncCount = 2;
    }
    // The walk reads each collider's component and object, scattered over the heap: most of its time went
    // in waiting for them. They are asked for a few slots ahead (the component first, then, once it has
    // arrived, its object), which changes nothing but when they reach the cache.
    m.ListUsed();
    const std::size_t count = m.walkCount;
    const Impl::WalkEntry* walk = m.walk.data();
    for (std::size_t i = 0; i < count; ++i) {
        FetchSoon(walk[i + kFetchAhead].component);
        FetchSoon(walk[i + kFetchAhead / 2].object);
        const std::uint32_t slot = walk[i].slot;
        if (!m.Riding(m.colliders[slot], slot)) m.SyncCollider(slot, dt);
    }
    m.SyncGroups(dt);
    for (BodyRec& b : m.bodies) {
        if (!b.rb) continue;
        if (b.active) {
            m.SyncBody(b, gravity, dt);
        } else {
            b.rb->pendingImpulse_ = b.rb->pendingForce_ = Vec3(0);  // a kinematic body takes no forces
            b.fresh = true;
        }
    }
}

const BulletWorld::Impl::ChainMemo& BulletWorld::Impl::Chain(const SceneObject& o) {
    const std::uint32_t os = o.slot();
    if (os >= chainMemo.size()) chainMemo.resize(std::max<std::size_t>(os + 1, chainMemo.size() * 2));
    if (chainMemo[os].sync == chainStamp) return chainMemo[os];
    ChainMemo up;
    up.live = true;
    if (const Node* parent = o.node().parent()) up = Chain(parent->object());
    ChainMemo& m = chainMemo[os];  // after the walk above, which may have grown the list
    m.sync = chainStamp;
    m.live = up.live && !o.isDestroyed() && o.activeSelf();
    const int bs = os < bodyOfObject.size() ? bodyOfObject[os] : -1;
    m.bodyObject = bs >= 0 && bodies[bs].active ? static_cast<int>(os) : up.bodyObject;
    return m;
}

// A piece of a group as it was built (same parent, same place under it, same box, nothing above it doomed,
// inactive or simulated) is only carried along: it joins this step's members without its own pose being
// worked out. That pose is needed only when the group is rebuilt, when the piece breaks away, or when it
// hits something, and each of those works it out from the parent's.
bool BulletWorld::Impl::Riding(ColliderRec& r, std::uint32_t slot) {
    if (r.group < 0 || r.solo || r.inWorld) return false;
    const BoxCollider& c = *r.c;
    if (!c.enabled || c.isTrigger) return false;
    const SceneObject& o = c.sceneObject();
    const Node& n = o.node();
    const Node* parent = n.parent();
    if (!parent || !o.activeSelf()) return false;
    // Destroying the collider or its object, a new parent, a component added or removed below the parent
    // all change the parent's structure version; a body starting or stopping changes the epoch.
    if (parent->structureVersion() != r.rideStructure || r.rideBodies != bodyEpoch) {
        if (!StillInGroup(r, o, *parent)) return false;
        r.rideStructure = parent->structureVersion();
        r.rideBodies = bodyEpoch;
    }
    // Its place under the parent is the one the compound holds, and its box is the one made last.
    if (n.localVersion() != r.localSeen || !SamePair(&c.center, &r.madeCenter)) return false;
    GroupRec& g = groups[static_cast<std::size_t>(r.group)];
    ReadParent(g, *parent);
    if (!g.carries || !r.centerAsBuilt) return false;
    Join(g, static_cast<std::uint32_t>(r.group), slot);
    r.wanted = true;
    r.placed = true;
    r.poseGroup = r.group;
    r.velocityFromGroup = true;
    return true;
}

bool BulletWorld::Impl::StillInGroup(ColliderRec& r, const SceneObject& o, const Node& parent) {
    if (r.c->isDestroyed() || o.isDestroyed()) return false;
    const std::uint32_t ps = parent.object().slot();
    if (ps >= groupOfObject.size() || groupOfObject[ps] != r.group) return false;
    const std::uint32_t os = o.slot();
    return os >= bodyOfObject.size() || bodyOfObject[os] < 0 || !bodies[bodyOfObject[os]].active;
}

void BulletWorld::Impl::SyncCollider(std::uint32_t slot, float dt) {
    ColliderRec& r = colliders[slot];
    BoxCollider& c = *r.c;
    // The chain above: live (nothing above is doomed), active (everything above is), and the nearest
    // simulated body on this object or above it: its shape takes a solid collider of its own object; any
    // other collider under it follows its node and belongs to its family.
    r.wanted = c.enabled && !c.isDestroyed();
    r.velocityFromGroup = false;
    KnowLastPose(r);
    BodyRec* owner = nullptr;
    int family = static_cast<int>(c.sceneObject().slot());
    bool underBody = false;
    if (r.wanted) {
        const ChainMemo& chain = Chain(c.sceneObject());
        r.wanted = chain.live;
        underBody = chain.bodyObject >= 0;
        if (chain.bodyObject >= 0) {
            family = chain.bodyObject;
            if (family == static_cast<int>(c.sceneObject().slot()) && !c.isTrigger)
                owner = &bodies[bodyOfObject[static_cast<std::size_t>(family)]];
        }
    }
    if (!r.wanted) {
        TakeOutLater(r);  // many leave at once when a wreck is cleared
        r.placed = false;
        r.velocity = Vec3(0);
        return;
    }

    const Node& n = c.node();
    const Vec3 scale = Abs(n.lossyScale());
    const Vec3 full = Abs(c.size * scale);
    const Vec3 center = c.center * scale;
    r.madeSize = c.size;
    r.madeCenter = c.center;
    if (!Same(full, r.shapeSize)) {
        if (BodyRec* holder = Holder(slot)) Unshape(*holder);
        UnshapeGroupOf(r);
        TakeOut(r);
        r.shapeSize = full;
        const Vec3 half = glm::max(full * 0.5f, Vec3(kMinHalfExtent));
        r.shape = std::make_unique<btBoxShape>(ToBt(half));
        if (r.object) r.object->setCollisionShape(r.shape.get());
    }

    if (owner) {
        TakeOut(r);
        if (!Same(center, r.scaledCenter)) owner->shapeDirty = true;
        r.SetScaledCenter(center);
        owner->wantParts.push_back(slot);
        r.placed = false;
        r.velocity = Vec3(0);
        return;
    }
    r.SetScaledCenter(center);

    const Quat rot = n.rotation();
    const Vec3 pos = n.position() + rot * center;
    if (!c.isTrigger && !underBody && Grouped(r, slot, pos, rot, dt)) return;
    if (!r.object) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shape.get());
        r.object = std::make_unique<btRigidBody>(info);
        r.object->setUserIndex(static_cast<int>(slot));
        r.object->setUserIndex2(kOwnerCollider);
    }
    btRigidBody& o = *r.object;
    if (!r.inWorld || r.addedAsTrigger != c.isTrigger || o.getUserIndex3() != family) {
        TakeOut(r);
        o.setUserIndex3(family);  // before it is added: the filter reads it when pairs are made
        r.addedAsTrigger = c.isTrigger;
        r.inWorld = true;
        r.stillSteps = 0;
        if (r.leftGroup && r.placed) {
            // Out of its group while moving: it goes on from where it stood, with the velocity of its move.
            AddKinematic(o, ToBt(r.lastPos, r.lastRot), c.isTrigger);
            const bool moved = PlaceKinematic(o, pos, rot, r.lastPos, r.lastRot, dt, r.stillSteps);
            r.velocity = moved ? (pos - r.lastPos) / dt : Vec3(0);
        } else {
            AddKinematic(o, ToBt(pos, rot), c.isTrigger);
            r.velocity = Vec3(0);
        }
    } else {
        const bool moved = PlaceKinematic(o, pos, rot, r.lastPos, r.lastRot, dt, r.stillSteps);
        r.velocity = moved ? (pos - r.lastPos) / dt : Vec3(0);
    }
    r.placed = true;
    r.leftGroup = false;
    r.lastPos = pos;
    r.lastRot = rot;
    r.poseSync = syncCount;
}

void BulletWorld::Impl::ReadParentNow(GroupRec& g, const Node& parent) {
    g.wantSync = syncCount;
    g.worldBefore = g.worldNow;
    g.rotBefore = g.wantRot;
    g.worldNow = parent.localToWorld();
    g.wantPos = parent.position();
    g.wantRot = parent.rotation();
    g.wantScale = parent.lossyScale();
    const ChainMemo& up = Chain(parent.object());
    g.carries = up.live && up.bodyObject < 0 && Same(g.wantScale, g.parentScale);
}

// lastPos and lastRot as of the step before, for a piece that rode along in its group since they were last
// worked out.
void BulletWorld::Impl::KnowLastPose(ColliderRec& r) {
    if (!r.placed || r.poseSync + 1 == syncCount || r.poseGroup < 0) return;
    const GroupRec& g = groups[static_cast<std::size_t>(r.poseGroup)];
    // The group's parent may have been read already this step (its pose before is then the one kept aside).
    if (g.wantSync == syncCount)
        PlacedPiece(r, g.worldBefore, g.rotBefore, r.lastPos, r.lastRot);
    else
        PlacedPiece(r, g.worldNow, g.wantRot, r.lastPos, r.lastRot);
    r.poseSync = syncCount - 1;
}

Vec3 BulletWorld::Impl::PieceVelocity(std::uint32_t slot, float dt) {
    ColliderRec& r = colliders[slot];
    if (!r.velocityFromGroup) return r.velocity;
    const GroupRec& g = groups[static_cast<std::size_t>(r.poseGroup)];
    r.velocityFromGroup = false;  // kept for the step's other points
    // A parent that stood still (the same bits both steps: a group at rest that a trigger keeps touching
    // is asked every step) moved none of its pieces: both poses would come out the same, and x - x is +0.
    if (std::memcmp(&g.worldNow, &g.worldBefore, sizeof g.worldNow) == 0 &&
        std::memcmp(&g.wantRot, &g.rotBefore, sizeof g.wantRot) == 0) {
        r.velocity = Vec3(0, 0, 0);
        return r.velocity;
    }
    Vec3 now, before;
    Quat rot;
    PlacedPiece(r, g.worldNow, g.wantRot, now, rot);
    PlacedPiece(r, g.worldBefore, g.rotBefore, before, rot);
    r.velocity = (now - before) / dt;
    return r.velocity;
}

void BulletWorld::Impl::AddKinematic(btRigidBody& o, const btTransform& t, bool trigger) {
    // Kinematic before it is added, or the world files it as static and sleeping.
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                        (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    SetKinematicMotion(o, t, btVector3(0, 0, 0), btVector3(0, 0, 0));
    world.addRigidBody(&o, trigger ? kGroupTrigger : kGroupKinematic,
                       trigger ? kMaskTrigger : kMaskKinematic);
    o.forceActivationState(DISABLE_DEACTIVATION);
}

bool BulletWorld::Impl::PlaceKinematic(btRigidBody& o, const Vec3& pos, const Quat& rot, const Vec3& lastPos,
                                       const Quat& lastRot, float dt, int& stillSteps) {
    const bool turned = !Same(rot, lastRot);
    if (turned || !Same(pos, lastPos)) {
        // Moving: awake, with the velocity of the move (no turn, no angular velocity), so that it pushes
        // dynamic bodies properly.
        const btTransform from = o.getWorldTransform();
        // Sliding without turning keeps the basis made from the same rotation last time (Bullet never
        // integrates a kinematic body), so it is not built from the quaternion again.
        const btTransform to = turned ? ToBt(pos, rot) : btTransform(from.getBasis(), ToBt(pos));
        const btVector3 linear = (to.getOrigin() - from.getOrigin()) / dt;
        btVector3 angular(0, 0, 0);
        if (turned) {
            btVector3 axis;
            btScalar angle;
            btTransformUtil::calculateDiffAxisAngle(from, to, axis, angle);
            angular = axis * angle / dt;
        }
        SetKinematicMotion(o, to, linear, angular);
        if (o.getActivationState() != DISABLE_DEACTIVATION) o.forceActivationState(DISABLE_DEACTIVATION);
        stillSteps = 0;
        return true;
    }
    // Still: no velocity. Once it has stood through a whole frame's steps it goes to sleep, so that bodies
    // resting on it may sleep too (nothing changes between two still objects, and a still one is still
    // paired with anything awake). Something that moves once a frame is not put to sleep between the two
    // steps of a long frame: a sleeping box drops out of Bullet's moving tree, and waking moves it back and
    // searches both trees for its pairs again.
    SetKinematicMotion(o, o.getWorldTransform(), btVector3(0, 0, 0), btVector3(0, 0, 0));
    if (stillSteps < kStillStepsBeforeSleep) ++stillSteps;
    if (stillSteps >= kStillStepsBeforeSleep && o.getActivationState() != ISLAND_SLEEPING)
        o.forceActivationState(ISLAND_SLEEPING);
    return false;
}

bool BulletWorld::Impl::Grouped(ColliderRec& r, std::uint32_t slot, const Vec3& pos, const Quat& rot,
                                float dt) {
    if (r.solo) return false;
    const Node& n = r.c->node();
    const Node* parent = n.parent();
    if (!parent) return false;
    const std::uint32_t gs = GroupFor(parent->object().slot());
    GroupRec& g = groups[gs];
    ReadParent(g, *parent);
    // A box that moves under its parent (not with it) stands alone for good: what it pushes must feel its
    // own motion, which one body for the whole group cannot give.
    if (r.group == static_cast<int>(gs) &&
        (!Same(n.localPosition(), r.localPos) || !Same(n.localRotation(), r.localRot) ||
         !Same(n.localScale(), r.localScale) || !Same(r.scaledCenter, r.groupCenter) ||
         !Same(g.wantScale, g.parentScale))) {
        r.solo = true;
        r.leftGroup = true;
        g.dirty = true;
        return false;
    }
    if (r.group == static_cast<int>(gs)) r.localSeen = n.localVersion();  // its place is as it was built
    TakeOutLater(r);  // from standing alone into the group
    Join(g, gs, slot);
    r.velocity = r.placed ? (pos - r.lastPos) / dt : Vec3(0);
    r.placed = true;
    r.lastPos = pos;
    r.lastRot = rot;
    r.poseSync = syncCount;
    return true;
}

void BulletWorld::Impl::SyncGroups(float dt) {
    // Groups left without members leave with everything else that leaves this step.
    for (std::uint32_t gs : liveGroups) {
        if (groups[gs].wantCount == 0) TakeOutLater(groups[gs]);
    }
    TakeOutAll(leaving);
    for (std::uint32_t gs : liveGroups) {
        if (groups[gs].wantCount != 0) continue;
        FreeGroup(gs);
    }
    for (std::uint32_t gs : touchedGroups) {
        GroupRec& g = groups[gs];
        const bool placed = g.placed;
        const bool sameParts = g.wantDiffers ? g.parts == g.wantParts : g.wantCount == g.parts.size();
        if (g.dirty || !sameParts) {
            WriteOutMembers(g);
            // The rebuild places every box where it stands now.
            for (std::uint32_t s : g.wantParts) {
                ColliderRec& r = colliders[s];
                r.localSeen = r.c->node().localVersion();  // the rebuild takes its place as it is now
                if (r.poseSync == syncCount) continue;
                PlacedPiece(r, g.worldNow, g.wantRot, r.lastPos, r.lastRot);
                r.poseSync = syncCount;
            }
            TakeOut(g);
            RebuildGroup(g);
        }
        if (!g.inWorld) {
            // Rebuilt while it was moving: it goes on from where it stood, with the velocity of its move.
            AddKinematic(*g.object, placed ? ToBt(g.lastPos, g.lastRot) : ToBt(g.wantPos, g.wantRot), false);
            g.inWorld = true;
            g.stillSteps = 0;
            if (placed)
                PlaceKinematic(*g.object, g.wantPos, g.wantRot, g.lastPos, g.lastRot, dt, g.stillSteps);
        } else {
            PlaceKinematic(*g.object, g.wantPos, g.wantRot, g.lastPos, g.lastRot, dt, g.stillSteps);
        }
        g.lastPos = g.wantPos;
        g.lastRot = g.wantRot;
        g.placed = true;
        g.wantParts.clear();
        g.wantCount = 0;
        g.wantDiffers = false;
    }
    std::swap(liveGroups, touchedGroups);
    touchedGroups.clear();
}

void BulletWorld::Impl::RebuildGroup(GroupRec& g) {
    const int gi = static_cast<int>(&g - groups.data());
    for (std::uint32_t s : g.parts) {
        if (colliders[s].group == gi) colliders[s].group = -1;
    }
    g.parts = g.wantParts;
    ++g.revision;
    g.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(g.parts.size()));
    const btTransform toParent = ToBt(g.wantPos, g.wantRot).inverse();
    for (std::uint32_t s : g.parts) {
        ColliderRec& r = colliders[s];
        g.compound->addChildShape(toParent * ToBt(r.lastPos, r.lastRot), r.shape.get());
        const Node& n = r.c->node();
        r.group = gi;
        r.localPos = n.localPosition();
        r.localRot = n.localRotation();
        r.localScale = n.localScale();
        r.groupCenter = r.scaledCenter;
        r.centerAsBuilt = Same(r.scaledCenter, r.groupCenter);
    }
    g.parentScale = g.wantScale;
    if (!g.object) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, g.compound.get());
        g.object = std::make_unique<btRigidBody>(info);
        g.object->setUserIndex(gi);
        g.object->setUserIndex2(kOwnerGroup);
        // A family of its own: no body or trigger shares it (a trigger beside one of its boxes is told apart
        // when the touches are read).
        g.object->setUserIndex3(-2 - gi);
    } else {
        g.object->setCollisionShape(g.compound.get());
    }
    g.dirty = false;
}

void BulletWorld::Impl::RebuildShape(BodyRec& b) {
    ReleaseParts(b);
    b.parts = b.wantParts;
    for (std::uint32_t s : b.parts) colliders[s].holder = static_cast<int>(&b - bodies.data());
    b.compound.reset();
    btCollisionShape* shape = &emptyShape;
    float minHalf = 0.05f;
    if (b.parts.size() == 1 && colliders[b.parts[0]].scaledCenter == Vec3(0)) {
        shape = colliders[b.parts[0]].shape.get();
    } else if (!b.parts.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
        for (std::uint32_t s : b.parts) {
            btTransform t;
            t.setIdentity();
            t.setOrigin(ToBt(colliders[s].scaledCenter));
            b.compound->addChildShape(t, colliders[s].shape.get());
        }
        shape = b.compound.get();
    }
    for (std::size_t i = 0; i < b.parts.size(); ++i) {
        const Vec3& full = colliders[b.parts[i]].shapeSize;
        const float h = std::max(kMinHalfExtent, 0.5f * std::min({full.x, full.y, full.z}));
        minHalf = i == 0 ? h : std::min(minHalf, h);
    }
    b.body->setCollisionShape(shape);
    // Small fast pieces would tunnel through thin colliders without a swept test.
    b.body->setCcdMotionThreshold(minHalf);
    b.body->setCcdSweptSphereRadius(minHalf * 0.8f);
    b.shapeDirty = false;
    b.fresh = true;  // mass properties depend on the shape
}

void BulletWorld::Impl::SyncBody(BodyRec& b, const Vec3& gravity, float dt) {
    Rigidbody& rb = *b.rb;
    Node& n = rb.node();
    const Vec3 nodePos = n.position();
    const Quat nodeRot = n.rotation();
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape);
        info.m_startWorldTransform = ToBt(nodePos, nodeRot);
        info.m_angularDamping = kAngularDamping;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setUserIndex(static_cast<int>(&b - bodies.data()));
        b.body->setUserIndex2(kOwnerBody);
        b.body->setUserIndex3(static_cast<int>(rb.sceneObject().slot()));
        b.prevPos = b.currPos = b.writtenPos = nodePos;
        b.prevRot = b.currRot = b.writtenRot = nodeRot;
    }
    btRigidBody& body = *b.body;
    // The node is the truth whenever something else moved it (or the body was away from the world).
    if (!b.inWorld || !SamePose(nodePos, nodeRot, b.writtenPos, b.writtenRot)) {
        const btTransform t = ToBt(nodePos, nodeRot);
        body.setWorldTransform(t);
        body.setInterpolationWorldTransform(t);
        body.updateInertiaTensor();  // the world-space inertia turns with the body
        b.prevPos = b.currPos = b.writtenPos = nodePos;
        b.prevRot = b.currRot = b.writtenRot = nodeRot;
        body.activate(true);
    }
    if (b.shapeDirty || b.parts != b.wantParts) {
        TakeOut(b);
        RebuildShape(b);
    }
    if (!b.inWorld) {
        world.addRigidBody(&body, kGroupDynamic, b.parts.empty() ? 0 : kMaskDynamic);
        b.inWorld = true;
        b.fresh = true;
        body.activate(true);
    }

    const float mass = std::max(rb.mass, kMinMass);
    if (b.fresh || mass != b.pushedMass) {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        b.pushedMass = mass;
        body.activate(true);
    }
    const Vec3 g = rb.useGravity ? gravity : Vec3(0);
    if (b.fresh || g != b.pushedGravity) {
        body.setGravity(ToBt(g));
        b.pushedGravity = g;
        body.activate(true);
    }
    if (b.fresh || rb.constraints != b.pushedConstraints) {
        const std::uint32_t k = rb.constraints;
        body.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                                       k & kFreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                        k & kFreezeRotationZ ? 0 : 1));
        b.pushedConstraints = k;
        body.activate(true);
    }
    // Frozen axes hold against velocities set by hand too, not only against forces.
    if (b.fresh || rb.velocity != b.pushedVelocity) {
        body.setLinearVelocity(ToBt(rb.velocity) * body.getLinearFactor());
        body.activate(true);
    }
    if (b.fresh || rb.angularVelocity != b.pushedAngular) {
        body.setAngularVelocity(ToBt(rb.angularVelocity) * body.getAngularFactor());
        body.activate(true);
    }
    b.fresh = false;
    const Vec3 impulse = rb.pendingImpulse_ + rb.pendingForce_ * dt;
    rb.pendingImpulse_ = rb.pendingForce_ = Vec3(0);
    if (impulse != Vec3(0)) {
        body.activate(true);  // a sleeping body ignores impulses
        body.applyCentralImpulse(ToBt(impulse));
    }
    b.stepVelocity = FromBt(body.getLinearVelocity());
}

void BulletWorld::Impl::PrepareSweeps(float dt) {
    bool anyFast = false;
    for (const BodyRec& b : bodies) {
        if (!b.rb || !b.inWorld) continue;
        const btScalar t = b.body->getCcdMotionThreshold();
        // A little under Bullet's own test of the same motion, so that rounding never hides one.
        if (t > 0 && b.body->getLinearVelocity().length2() * dt * dt > 0.98f * t * t) {
            anyFast = true;
            break;
        }
    }
    world.anyFastPiece = anyFast;
    if (!anyFast) return;
    float thinnest = std::numeric_limits<float>::max();
    for (const ColliderRec& r : colliders) {
        if (!r.c || !r.wanted || r.c->isTrigger) continue;
        const Vec3& full = r.shapeSize;
        thinnest = std::min(thinnest, std::max(kMinHalfExtent, 0.5f * std::min({full.x, full.y, full.z})));
    }
    world.thinnestSolidHalf = thinnest;
}

void BulletWorld::Step(float dt) {
    Impl& m = *impl_;
    m.PrepareSweeps(dt);
    // The manifolds Bullet leaves alone are told inside the step, after its pair pass: before it, the list
    // still holds last step's swept-test manifolds, whose objects may have been freed since.
    m.world.restingAt.clear();
    m.world.stepSimulation(dt, 0, dt);  // exactly one internal step of dt

    for (BodyRec& b : m.bodies) {
        if (!b.rb || !b.inWorld) continue;
        btRigidBody& body = *b.body;
        const btTransform& t = body.getWorldTransform();
        b.prevPos = b.currPos;
        b.prevRot = b.currRot;
        b.currPos = FromBt(t.getOrigin());
        b.currRot = FromBt(t.getRotation());
        Node& n = b.rb->node();
        n.SetPosition(b.currPos);
        n.SetRotation(b.currRot);
        b.writtenPos = b.currPos;
        b.writtenRot = b.currRot;
        Rigidbody& rb = *b.rb;
        rb.velocity = b.pushedVelocity = FromBt(body.getLinearVelocity());
        rb.angularVelocity = b.pushedAngular = FromBt(body.getAngularVelocity());
        rb.sleeping_ = body.getActivationState() == ISLAND_SLEEPING;
    }

    // Last step's records, for the manifolds Bullet did not refresh: the same points would be read again.
    std::swap(touches_, m.lastTouches);
    std::swap(m.memos, m.nextMemos);
    touches_.clear();
    const int manifolds = m.dispatcher.getNumManifolds();
    m.memos.resize(static_cast<std::size_t>(manifolds));
    // Records are kept only for a manifold the pass left alone, standing at the same place in the list as
    // when last read and not made since (a new one may take a freed one's address). Should any manifold
    // have come or gone after the pass, every point is read again.
    const bool passHolds = m.dispatcher.comings == m.world.comingsAtPass &&
                           m.world.restingAt.size() == static_cast<std::size_t>(manifolds);
    std::sort(m.dispatcher.made.begin(), m.dispatcher.made.end());
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = pm->getBody0();
        const btCollisionObject* o1 = pm->getBody1();
        Impl::ManifoldMemo& memo = m.memos[static_cast<std::size_t>(i)];
        const auto first = static_cast<std::uint32_t>(touches_.size());
        if (passHolds && m.world.restingAt[static_cast<std::size_t>(i)] == pm &&
            static_cast<std::size_t>(i) < m.nextMemos.size()) {
            const Impl::ManifoldMemo& last = m.nextMemos[static_cast<std::size_t>(i)];
            if (last.manifold == pm && last.revision0 == m.PartsRevision(o0) &&
                last.revision1 == m.PartsRevision(o1) &&
                !std::binary_search(m.dispatcher.made.begin(), m.dispatcher.made.end(), pm)) {
                touches_.insert(touches_.end(), m.lastTouches.begin() + last.first,
                                m.lastTouches.begin() + last.first + last.count);
                for (std::size_t k = first; k < touches_.size(); ++k) touches_[k].kept = true;
                memo = last;
                memo.first = first;
                continue;
            }
        }
        const int points = pm->getNumContacts();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = pm->getContactPoint(j);
            // A collider slot and its velocity for each side of the point.
            auto side = [&](const btCollisionObject* o, int childIndex, std::uint32_t& slot, Vec3& velocity,
                            bool& dynamic) {
                const auto s = static_cast<std::uint32_t>(o->getUserIndex());
                if (o->getUserIndex2() == kOwnerBody) {
                    const BodyRec& b = m.bodies[s];
                    if (b.parts.empty()) return false;
                    const std::size_t k =
                        childIndex >= 0 && static_cast<std::size_t>(childIndex) < b.parts.size() ? childIndex
                                                                                                 : 0;
                    slot = b.parts[k];
                    velocity = b.stepVelocity;
                    dynamic = true;
                } else if (o->getUserIndex2() == kOwnerGroup) {
                    const GroupRec& g = m.groups[s];
                    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= g.parts.size())
                        return false;
                    slot = g.parts[static_cast<std::size_t>(childIndex)];
                    velocity = m.PieceVelocity(slot, dt);
                    dynamic = false;
                } else {
                    slot = s;
                    velocity = m.colliders[s].velocity;
                    dynamic = false;
                }
                return true;
            };
            ContactTouch t;
            if (!side(o0, p.m_index0, t.a, t.velocityA, t.dynamicA)) continue;
            if (!side(o1, p.m_index1, t.b, t.velocityB, t.dynamicB)) continue;
            // A group's box and a trigger beside it on the same object are one family.
            if (o0->getUserIndex2() == kOwnerGroup &&
                static_cast<int>(m.colliders[t.a].c->sceneObject().slot()) == o1->getUserIndex3())
                continue;
            if (o1->getUserIndex2() == kOwnerGroup &&
                static_cast<int>(m.colliders[t.b].c->sceneObject().slot()) == o0->getUserIndex3())
                continue;
            t.contact.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            t.contact.normal = FromBt(p.m_normalWorldOnB);  // from b toward a
            t.contact.separation = p.getDistance();
            if (t.a > t.b) {
                std::swap(t.a, t.b);
                std::swap(t.velocityA, t.velocityB);
                std::swap(t.dynamicA, t.dynamicB);
                t.contact.normal = -t.contact.normal;
            }
            touches_.push_back(t);
        }
        memo = {pm, m.PartsRevision(o0), m.PartsRevision(o1), first,
                static_cast<std::uint32_t>(touches_.size()) - first};
    }
    m.dispatcher.made.clear();
}

bool BulletWorld::Held(std::uint32_t slot, HeldBox& out) const {
    const Impl& m = *impl_;
    if (slot >= m.colliders.size() || !m.colliders[slot].c) return false;
    const ColliderRec& r = m.colliders[slot];
    btTransform t;
    const btBoxShape* box = r.shape.get();
    if (!box) return false;
    const int h = r.holder;
    const GroupRec* g = r.group >= 0 ? &m.groups[static_cast<std::size_t>(r.group)] : nullptr;
    const auto child = [](const btCompoundShape& compound, const btCollisionShape* shape,
                          btTransform& local) {
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            if (compound.getChildShape(i) != shape) continue;
            local = compound.getChildTransform(i);
            return true;
        }
        return false;
    };
    if (r.inWorld) {
        t = r.object->getWorldTransform();
    } else if (g && g->inWorld && g->compound &&
               std::find(g->parts.begin(), g->parts.end(), slot) != g->parts.end()) {
        btTransform local;
        if (!child(*g->compound, box, local)) return false;
        t = g->object->getWorldTransform() * local;
    } else if (h >= 0 && m.bodies[static_cast<std::size_t>(h)].inWorld) {
        const BodyRec& b = m.bodies[static_cast<std::size_t>(h)];
        btTransform local;
        local.setIdentity();
        if (b.compound && !child(*b.compound, box, local)) return false;
        t = b.body->getWorldTransform() * local;
    } else {
        return false;
    }
    out.center = FromBt(t.getOrigin());
    out.rotation = FromBt(t.getRotation());
    out.halfExtents = FromBt(box->getHalfExtentsWithMargin());
    return true;
}

void BulletWorld::Interpolate(float alpha) {
    for (BodyRec& b : impl_->bodies) {
        if (!b.rb || !b.inWorld || b.rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
        Node& n = b.rb->node();
        // Something else moved the node since the last write: leave it; the next step takes it over.
        if (!SamePose(n.position(), n.rotation(), b.writtenPos, b.writtenRot)) continue;
        const Vec3 p = glm::mix(b.prevPos, b.currPos, alpha);
        const Quat q = glm::slerp(b.prevRot, b.currRot, alpha);
        n.SetPosition(p);
        n.SetRotation(q);
        b.writtenPos = p;
        b.writtenRot = q;
    }
}

}  // namespace engine
