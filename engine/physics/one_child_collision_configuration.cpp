// OneChildCollisionConfiguration: which pairs take the one-child compound test.
#include "engine/physics/one_child_collision_configuration.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <new>

#include "engine/physics/compound_pair_algorithm.h"
#include "engine/physics/one_child_compound_algorithm.h"

namespace engine {
namespace {

// Bullet's pool of algorithm blocks is sized for its largest algorithm; these fit in it, so it stays as it
// is.
static_assert(sizeof(CompoundPairAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm));
static_assert(sizeof(OneChildCompoundAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm));

// The cast is unchecked, so both shapes must be compounds. They are here: only CompoundPairFunc
// calls this, and it is handed out only when both proxy types are compound.
bool HasTree(const btCollisionShape* shape) {
    return static_cast<const btCompoundShape*>(shape)->getDynamicAabbTree() != nullptr;
}

// The caller must already have had Takes accept the shape of body 1 when `swapped`, of body 0
// otherwise, since the constructor reads child 0 without checking.
btCollisionAlgorithm* MakeOneChild(btCollisionAlgorithmConstructionInfo& ci,
                                   const btCollisionObjectWrapper* body0,
                                   const btCollisionObjectWrapper* body1, bool swapped) {
    // The memory is the dispatcher's, so the test must end with a destructor call and a return to
    // that dispatcher, never with `delete`.
    void* room = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(OneChildCompoundAlgorithm));
    return new (room) OneChildCompoundAlgorithm(ci, body0, body1, swapped);
}

}  // namespace

OneChildCollisionConfiguration::OneChildCollisionConfiguration() : btDefaultCollisionConfiguration() {
    // The base constructor has already made these functions and its destructor frees them; the
    // pointers here are only borrowed.
    compoundFunc_.bullet = m_compoundCreateFunc;
    swappedCompoundFunc_.bullet = m_swappedCompoundCreateFunc;
    swappedCompoundFunc_.m_swapped = true;
    compoundPairFunc_.bullet = m_compoundCompoundCreateFunc;
    compoundPairFunc_.compound = m_compoundCreateFunc;
}

// The dispatcher keeps the returned pointers in its table, so this object must outlive it.
// Both-compound is asked first, or such a pair would fall to compoundFunc_. Box against compound
// gets swappedCompoundFunc_.
btCollisionAlgorithmCreateFunc* OneChildCollisionConfiguration::getCollisionAlgorithmCreateFunc(
    int proxyType0, int proxyType1) {
    const bool compound0 = btBroadphaseProxy::isCompound(proxyType0);
    const bool compound1 = btBroadphaseProxy::isCompound(proxyType1);
    if (compound0 && compound1) return &compoundPairFunc_;
    if (compound0) return &compoundFunc_;
    if (compound1) return &swappedCompoundFunc_;
    return btDefaultCollisionConfiguration::getCollisionAlgorithmCreateFunc(proxyType0, proxyType1);
}

btCollisionAlgorithm* OneChildCollisionConfiguration::CompoundFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    // Proxy types don't tell child count or tree, so the choice waits until the shapes are at
    // hand. The bodies keep their order either way.
    if (!OneChildCompoundAlgorithm::Takes((m_swapped ? body1 : body0)->getCollisionShape()))
        return bullet->CreateCollisionAlgorithm(ci, body0, body1);
    return MakeOneChild(ci, body0, body1, m_swapped);
}

btCollisionAlgorithm* OneChildCollisionConfiguration::CompoundPairFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    // With a tree on both sides Bullet walks the two trees against each other: its own test.
    if (HasTree(body0->getCollisionShape()) && HasTree(body1->getCollisionShape()))
        return bullet->CreateCollisionAlgorithm(ci, body0, body1);
    // Asked before the one-child test, so two one-child compounds come here. Without trees or
    // nested compounds, 4 by 4 children makes 16 pairs and is taken; 1 by 17 goes on to the
    // one-child test, 3 by 6 to Bullet's compound test.
    if (CompoundPairAlgorithm::Takes(body0->getCollisionShape(), body1->getCollisionShape())) {
        void* room = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundPairAlgorithm));
        return new (room) CompoundPairAlgorithm(ci, body0, body1);
    }
    // Otherwise Bullet's pair test walks the children of body 0 against body 1, which is its plain compound
    // test.
    if (OneChildCompoundAlgorithm::Takes(body0->getCollisionShape()))
        return MakeOneChild(ci, body0, body1, false);
    // A plain child of body 0 then meets compound body 1 through the dispatcher, which brings that
    // pair to swappedCompoundFunc_.
    return compound->CreateCollisionAlgorithm(ci, body0, body1);
}

}  // namespace engine
