// CompoundPairAlgorithm: Bullet's nested compound tests of two compounds, step for step, in one piece.
#include "engine/physics/compound_pair_algorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/compound_child_steps.h"

namespace engine {
namespace {

const btCompoundShape& CompoundOf(const btCollisionObjectWrapper* wrap) {
    return *static_cast<const btCompoundShape*>(wrap->getCollisionShape());
}

bool Bare(const btCollisionShape* shape) {
    if (!shape || !shape->isCompound()) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    return compound->getNumChildShapes() > 0 && !compound->getDynamicAabbTree();
}

// A child box's pose and world box this step.
struct ChildBox {
    btTransform world;
    btVector3 min, max;
};

void Place(const btCompoundShape& compound, int i, const btTransform& pose, ChildBox& box) {
    box.world = pose * compound.getChildTransform(i);
    compound.getChildShape(i)->getAabb(box.world, box.min, box.max);
}

bool Overlap(const ChildBox& box, const btVector3& min, const btVector3& max, btScalar reach) {
    if (reach == 0) return TestAabbAgainstAabb2(box.min, box.max, min, max);
    const btVector3 widen(reach, reach, reach);
    return TestAabbAgainstAabb2(box.min - widen, box.max + widen, min, max);
}

// A child's pose before its own parent's (none for a pair's own bodies), as Bullet carries it.
btTransform PreTransform(const btCompoundShape& compound, int i, const btCollisionObjectWrapper* parent) {
    btTransform pre = compound.getChildTransform(i);
    if (parent->m_preTransform) pre = pre * (*parent->m_preTransform);
    return pre;
}

}  // namespace

bool CompoundPairAlgorithm::Takes(const btCollisionShape* shape0, const btCollisionShape* shape1) {
    if (!Bare(shape0) || !Bare(shape1)) return false;
    const auto* compound0 = static_cast<const btCompoundShape*>(shape0);
    const int count0 = compound0->getNumChildShapes();
    if (count0 * static_cast<const btCompoundShape*>(shape1)->getNumChildShapes() > kMostChildPairs)
        return false;
    // A compound inside body 0 would make Bullet walk its children before body 1's: not this shape of test.
    for (int i = 0; i < count0; ++i) {
        if (compound0->getChildShape(i)->isCompound()) return false;
    }
    return true;
}

CompoundPairAlgorithm::CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1), sharedManifold_(ci.m_manifold) {
    const btCompoundShape& compound0 = CompoundOf(body0);
    const btCompoundShape& compound1 = CompoundOf(body1);
    revision0_ = compound0.getUpdateRevision();
    revision1_ = compound1.getUpdateRevision();
    count0_ = static_cast<std::uint8_t>(compound0.getNumChildShapes());
    count1_ = static_cast<std::uint8_t>(compound1.getNumChildShapes());
    // Made with body 0's own pose, as Bullet makes them: no test reads the pose when it is made.
    for (int i = 0; i < count0_; ++i) {
        btCollisionObjectWrapper child0(body0, compound0.getChildShape(i), body0->getCollisionObject(),
                                        body0->getWorldTransform(), -1, i);
        Open(i, &child0, body1);
    }
}

CompoundPairAlgorithm::~CompoundPairAlgorithm() {
    for (int i = 0; i < count0_; ++i) Close(i);
    Free(fallback_);
}

void CompoundPairAlgorithm::Free(btCollisionAlgorithm*& algorithm) {
    FreeChildTest(*m_dispatcher, algorithm);
}

void CompoundPairAlgorithm::Open(int i, const btCollisionObjectWrapper* child0,
                                 const btCollisionObjectWrapper* body1) {
    const btCompoundShape& compound1 = CompoundOf(body1);
    open_ = static_cast<std::uint16_t>(open_ | (1u << i));
    for (int j = 0; j < count1_; ++j) {
        btCollisionObjectWrapper child1(body1, compound1.getChildShape(j), body1->getCollisionObject(),
                                        body1->getWorldTransform(), -1, j);
        tests_[i * count1_ + j] =
            m_dispatcher->findAlgorithm(&child1, child0, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
    }
}

void CompoundPairAlgorithm::Close(int i) {
    if (!hasChildTest(i)) return;
    for (int j = 0; j < count1_; ++j) Free(tests_[i * count1_ + j]);
    open_ = static_cast<std::uint16_t>(open_ & ~(1u << i));
}

void CompoundPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& info, btManifoldResult* result) {
    if (fallback_) {
        fallback_->processCollision(body0, body1, info, result);
        return;
    }
    const btCompoundShape& compound0 = CompoundOf(body0);
    const btCompoundShape& compound1 = CompoundOf(body1);
    if (compound0.getUpdateRevision() != revision0_ || compound1.getUpdateRevision() != revision1_) {
        // A compound changed under the pair (the game never changes one in place): Bullet's own test from
        // now on, made afresh.
        for (int i = 0; i < count0_; ++i) Close(i);
        fallback_ = NewBulletCompoundTest(*m_dispatcher, sharedManifold_, body0, body1, false);
        fallback_->processCollision(body0, body1, info, result);
        return;
    }

    // Last step's points against this step's poses, before any child pair adds one.
    for (int i = 0; i < count0_; ++i) {
        if (!hasChildTest(i)) continue;
        for (int j = 0; j < count1_; ++j) {
            if (btCollisionAlgorithm* test = tests_[i * count1_ + j]) RefreshChildManifolds(*test, *result);
        }
    }

    const btScalar reach = result->m_closestPointDistanceThreshold;
    const btTransform& pose0 = body0->getWorldTransform();
    const btTransform& pose1 = body1->getWorldTransform();
    btVector3 whole1Min, whole1Max;
    compound1.getAabb(pose1, whole1Min, whole1Max);
    // Body 1's children, placed once for every child of body 0 that reaches body 1.
    ChildBox boxes1[kMostChildPairs];
    bool placed1 = false;
    std::uint16_t apart0 = 0;  // bit i: child i's box is apart from body 1's (its test goes below)

    for (int i = 0; i < count0_; ++i) {
        const btCollisionShape* shape0 = compound0.getChildShape(i);
        ChildBox box0;
        Place(compound0, i, pose0, box0);
        if (!TestAabbAgainstAabb2(box0.min, box0.max, whole1Min, whole1Max))
            apart0 = static_cast<std::uint16_t>(apart0 | (1u << i));
        if (gCompoundChildShapePairCallback &&
            !gCompoundChildShapePairCallback(body1->getCollisionShape(), shape0))
            continue;
        if (!Overlap(box0, whole1Min, whole1Max, reach)) continue;

        const btTransform pre0 = PreTransform(compound0, i, body0);
        btCollisionObjectWrapper child0(body0, shape0, body0->getCollisionObject(), box0.world, pre0, -1, i);
        if (reach > 0) {
            // A closest-points query: Bullet's own test of this child against body 1, made for the query
            // only.
            btCollisionAlgorithm* once =
                m_dispatcher->findAlgorithm(&child0, body1, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
            {
                ChildInResult standIn(*result, child0);
                once->processCollision(&child0, body1, info, result);
            }
            Free(once);
            continue;
        }
        const bool wasOpen = hasChildTest(i);
        if (!wasOpen) Open(i, &child0, body1);

        // Points name child i on body 0's side and child j on body 1's, whichever side of the result each is.
        ChildInResult standIn0(*result, child0);

        // Bullet's test of child i against body 1 refreshes its child pairs again first.
        for (int j = 0; j < count1_; ++j) {
            if (btCollisionAlgorithm* test = tests_[i * count1_ + j])
                RefreshChildManifolds(*test, *result, wasOpen && !sharedManifold_);
        }
        if (!placed1) {
            for (int j = 0; j < count1_; ++j) Place(compound1, j, pose1, boxes1[j]);
            placed1 = true;
        }
        for (int j = 0; j < count1_; ++j) {
            const btCollisionShape* shape1 = compound1.getChildShape(j);
            if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(shape0, shape1)) continue;
            const ChildBox& box1 = boxes1[j];
            if (!Overlap(box1, box0.min, box0.max, reach)) continue;
            const btTransform pre1 = PreTransform(compound1, j, body1);
            btCollisionObjectWrapper child1(body1, shape1, body1->getCollisionObject(), box1.world, pre1, -1,
                                            j);
            btCollisionAlgorithm*& test = tests_[i * count1_ + j];
            if (!test)
                test = m_dispatcher->findAlgorithm(&child1, &child0, sharedManifold_,
                                                   BT_CONTACT_POINT_ALGORITHMS);
            ChildInResult standIn1(*result, child1);
            test->processCollision(&child1, &child0, info, result);
        }
        // A child pair whose boxes are apart gives up its test (and its manifold).
        for (int j = 0; j < count1_; ++j) {
            btCollisionAlgorithm*& test = tests_[i * count1_ + j];
            if (test && !TestAabbAgainstAabb2(boxes1[j].min, boxes1[j].max, box0.min, box0.max)) Free(test);
        }
    }

    // A child of body 0 whose box is apart from body 1's gives up its test and every child pair under it.
    for (int i = 0; i < count0_; ++i) {
        if (hasChildTest(i) && ((apart0 >> i) & 1u)) Close(i);
    }
}

btScalar CompoundPairAlgorithm::calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                                      const btDispatcherInfo& info,
                                                      btManifoldResult* result) {
    if (fallback_) return fallback_->calculateTimeOfImpact(body0, body1, info, result);
    // As Bullet's nested compound tests do: each child pair's test runs with the bodies placed at the
    // children's poses.
    const auto& compound0 = *static_cast<const btCompoundShape*>(body0->getCollisionShape());
    const auto& compound1 = *static_cast<const btCompoundShape*>(body1->getCollisionShape());
    const btTransform pose0 = body0->getWorldTransform();
    const btTransform pose1 = body1->getWorldTransform();
    btScalar fraction = 1;
    for (int i = 0; i < count0_; ++i) {
        if (!hasChildTest(i)) continue;
        body0->setWorldTransform(pose0 * compound0.getChildTransform(i));
        for (int j = 0; j < count1_; ++j) {
            btCollisionAlgorithm* test = tests_[i * count1_ + j];
            if (!test) continue;
            body1->setWorldTransform(pose1 * compound1.getChildTransform(j));
            const btScalar f = test->calculateTimeOfImpact(body1, body0, info, result);
            if (f < fraction) fraction = f;
            body1->setWorldTransform(pose1);
        }
        body0->setWorldTransform(pose0);
    }
    return fraction;
}

void CompoundPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (fallback_) {
        fallback_->getAllContactManifolds(manifolds);
        return;
    }
    for (int i = 0; i < count0_; ++i) {
        if (!hasChildTest(i)) continue;
        for (int j = 0; j < count1_; ++j) {
            if (btCollisionAlgorithm* test = tests_[i * count1_ + j]) test->getAllContactManifolds(manifolds);
        }
    }
}

}  // namespace engine
