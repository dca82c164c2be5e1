// OneChildCompoundAlgorithm: Bullet's compound contact test, step for step, for a compound of one child.
#include "engine/physics/one_child_compound_algorithm.h"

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

}  // namespace

bool OneChildCompoundAlgorithm::Takes(const btCollisionShape* shape) {
    if (!shape || !shape->isCompound()) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    return compound->getNumChildShapes() == 1 && !compound->getDynamicAabbTree();
}

OneChildCompoundAlgorithm::OneChildCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                     const btCollisionObjectWrapper* body0,
                                                     const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped), sharedManifold_(ci.m_manifold) {
    const btCollisionObjectWrapper* compoundWrap = swapped ? body1 : body0;
    revision_ = CompoundOf(compoundWrap).getUpdateRevision();
    MakeChild(compoundWrap, swapped ? body0 : body1);
}

OneChildCompoundAlgorithm::~OneChildCompoundAlgorithm() {
    Free(child_);
    Free(fallback_);
}

void OneChildCompoundAlgorithm::Free(btCollisionAlgorithm*& algorithm) {
    FreeChildTest(*m_dispatcher, algorithm);
}

void OneChildCompoundAlgorithm::MakeChild(const btCollisionObjectWrapper* compoundWrap,
                                          const btCollisionObjectWrapper* otherWrap) {
    // Made with the compound's own pose, as Bullet makes it: no test reads the pose when it is made.
    const btCompoundShape& compound = CompoundOf(compoundWrap);
    btCollisionObjectWrapper childWrap(compoundWrap, compound.getChildShape(0),
                                       compoundWrap->getCollisionObject(), compoundWrap->getWorldTransform(),
                                       -1, 0);
    child_ = m_dispatcher->findAlgorithm(&childWrap, otherWrap, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
}

void OneChildCompoundAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1,
                                                 const btDispatcherInfo& info, btManifoldResult* result) {
    if (fallback_) {
        fallback_->processCollision(body0, body1, info, result);
        return;
    }
    const btCollisionObjectWrapper* compoundWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* otherWrap = swapped_ ? body0 : body1;
    const btCompoundShape& compound = CompoundOf(compoundWrap);
    if (compound.getUpdateRevision() != revision_) {
        // The compound changed under the pair: a new child test, as Bullet makes one, or Bullet's own test
        // from now on if it no longer holds exactly one child.
        Free(child_);
        if (Takes(&compound)) {
            MakeChild(compoundWrap, otherWrap);
            revision_ = compound.getUpdateRevision();
        } else {
            fallback_ = NewBulletCompoundTest(*m_dispatcher, sharedManifold_, body0, body1, swapped_);
            fallback_->processCollision(body0, body1, info, result);
            return;
        }
    }

    // Last step's points against this step's poses, before the child adds any.
    if (child_) RefreshChildManifolds(*child_, *result);

    const btCollisionShape* childShape = compound.getChildShape(0);
    const btTransform& childTrans = compound.getChildTransform(0);
    const btTransform childWorld = compoundWrap->getWorldTransform() * childTrans;
    // The two boxes Bullet works out twice a step (once to test the child, once to keep or drop its test)
    // are the same both times: worked out once here.
    btVector3 childMin, childMax, otherMin, otherMax;
    childShape->getAabb(childWorld, childMin, childMax);
    otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), otherMin, otherMax);
    const bool touching = TestAabbAgainstAabb2(childMin, childMax, otherMin, otherMax);
    const btScalar reach = result->m_closestPointDistanceThreshold;
    bool tested = touching;
    if (reach != 0) {  // a closest-points query tests boxes widened by its reach
        const btVector3 widen(reach, reach, reach);
        tested = TestAabbAgainstAabb2(childMin - widen, childMax + widen, otherMin, otherMax);
    }
    if (gCompoundChildShapePairCallback &&
        !gCompoundChildShapePairCallback(otherWrap->getCollisionShape(), childShape))
        tested = false;

    if (tested) {
        btTransform preTransform = childTrans;
        if (compoundWrap->m_preTransform) preTransform = preTransform * (*compoundWrap->m_preTransform);
        btCollisionObjectWrapper childWrap(compoundWrap, childShape, compoundWrap->getCollisionObject(),
                                           childWorld, preTransform, -1, 0);
        btCollisionAlgorithm* algorithm;
        bool once = false;
        if (reach > 0) {
            algorithm =
                m_dispatcher->findAlgorithm(&childWrap, otherWrap, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
            once = true;
        } else {
            if (!child_)
                child_ = m_dispatcher->findAlgorithm(&childWrap, otherWrap, sharedManifold_,
                                                     BT_CONTACT_POINT_ALGORITHMS);
            algorithm = child_;
        }
        {
            // Points name the child (index 0) on the compound's side, whichever side of the result that is.
            ChildInResult standIn(*result, childWrap);
            algorithm->processCollision(&childWrap, otherWrap, info, result);
        }
        if (once) Free(algorithm);
    }

    // A child whose box has left the other's gives up its test (and so its manifold), as in Bullet.
    if (child_ && !touching) Free(child_);
}

btScalar OneChildCompoundAlgorithm::calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                                          const btDispatcherInfo& info,
                                                          btManifoldResult* result) {
    if (fallback_) return fallback_->calculateTimeOfImpact(body0, body1, info, result);
    if (!child_) return 1;
    // As Bullet's compound does: the child's test runs with the compound body placed at the child's pose.
    btCollisionObject* compoundObject = swapped_ ? body1 : body0;
    const auto& compound = *static_cast<const btCompoundShape*>(compoundObject->getCollisionShape());
    const btTransform pose = compoundObject->getWorldTransform();
    compoundObject->setWorldTransform(pose * compound.getChildTransform(0));
    const btScalar fraction = child_->calculateTimeOfImpact(body0, body1, info, result);
    compoundObject->setWorldTransform(pose);
    return fraction < 1 ? fraction : btScalar(1);
}

void OneChildCompoundAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (fallback_) {
        fallback_->getAllContactManifolds(manifolds);
        return;
    }
    if (child_) child_->getAllContactManifolds(manifolds);
}

}  // namespace engine
