// engine::OneChildCompoundAlgorithm: the contact test of a compound shape that holds a single child (a thrown
// wagon piece: one box off the body's centre of mass) against another shape. Bullet's own compound test
// walks its children as a list, keeps an array of child tests and one of manifolds per pair, and works out
// the child's world box twice a step; for one child that bookkeeping costs as much as the box test it
// wraps. This one does the same work in the same order with the same arithmetic (the child's world
// transform is the body's times the child's, Bullet's own multiply), hands the child to the same
// algorithm Bullet would pick, refreshes and keeps or drops it at the same moments, and labels its
// contact points the same way, so every contact, manifold and solver row comes out bit for bit as
// Bullet's would. Part of the physics backend: only the Bullet files include it.
#pragma once
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

class btCollisionShape;

namespace engine {

class OneChildCompoundAlgorithm : public btActivatingCollisionAlgorithm {
public:
    // `swapped`: the compound is body 1 of the pair rather than body 0.
    OneChildCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                              const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                              bool swapped);
    ~OneChildCompoundAlgorithm() override;
    OneChildCompoundAlgorithm(const OneChildCompoundAlgorithm&) = delete;
    OneChildCompoundAlgorithm& operator=(const OneChildCompoundAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // A compound this algorithm takes: exactly one child and no tree of child boxes.
    static bool Takes(const btCollisionShape* shape);
    // The child's test, or null while its box is apart from the other shape (for tests).
    const btCollisionAlgorithm* child() const { return child_; }
    // Bullet's own compound test, once the compound is no longer one child (for tests).
    const btCollisionAlgorithm* fallback() const { return fallback_; }

private:
    void MakeChild(const btCollisionObjectWrapper* compoundWrap, const btCollisionObjectWrapper* otherWrap);
    void Free(btCollisionAlgorithm*& algorithm);

    bool swapped_;
    btPersistentManifold* sharedManifold_;
    int revision_;                           // the compound's update revision the child test was made for
    btCollisionAlgorithm* child_ = nullptr;  // the child's test (Bullet's for the child against the other)
    btCollisionAlgorithm* fallback_ =
        nullptr;  // Bullet's compound test, if the compound stopped being one child
};

}  // namespace engine
