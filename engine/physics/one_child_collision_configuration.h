// engine::OneChildCollisionConfiguration: Bullet's default collision set-up, except that pairs with a
// compound of one child (a thrown wagon piece) go to OneChildCompoundAlgorithm, and two compounds with no
// trees to Bullet's plain compound test (which is what its compound-on-compound test runs for them, after
// making a table of child pairs it never fills). Every other pair, and every compound of another make,
// gets Bullet's own algorithm. Part of the physics backend: only the Bullet files include it.
#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

namespace engine {

class OneChildCollisionConfiguration : public btDefaultCollisionConfiguration {
public:
    OneChildCollisionConfiguration();
    btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int proxyType0, int proxyType1) override;

private:
    // A compound against something else; `m_swapped` when the compound is body 1.
    struct CompoundFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* bullet = nullptr;  // for a compound this does not take
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };
    // Two compounds.
    struct CompoundPairFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* bullet = nullptr;    // Bullet's compound-on-compound test
        btCollisionAlgorithmCreateFunc* compound = nullptr;  // Bullet's compound test
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };
    CompoundFunc compoundFunc_, swappedCompoundFunc_;
    CompoundPairFunc compoundPairFunc_;
};

}  // namespace engine
