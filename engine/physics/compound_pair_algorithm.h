// engine::CompoundPairAlgorithm: the contact test of two compound shapes without child trees, such as a
// thrown piece (one box off its centre) against another, or against an intact wagon (a compound of its
// boxes). Bullet runs it as two nested compound tests: for each child of body 0, a test of that child against
// the whole of body 1, which in turn walks body 1's children. Each level keeps its own lists, refreshes
// the same manifolds again, and works out the same child poses and boxes again for every child of the
// other side. This does it in one piece: the same child tests (Bullet's own, made through the dispatcher
// for the same pairs of children in the same order), kept and dropped at the same moments, the same
// refreshes, the same labels on contact points, each pose and box worked out once with Bullet's own
// arithmetic. Part of the physics backend: only the Bullet files include it.
#pragma once
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

#include <cstdint>

class btCollisionShape;

namespace engine {

class CompoundPairAlgorithm : public btActivatingCollisionAlgorithm {
public:
    // Child pairs it keeps in place (children of body 0 times children of body 1).
    static constexpr int kMostChildPairs = 16;
    // Two compounds it takes: each without a tree and with at least one child, kMostChildPairs at most
    // between them.
    static bool Takes(const btCollisionShape* shape0, const btCollisionShape* shape1);

    CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                          const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);
    ~CompoundPairAlgorithm() override;
    CompoundPairAlgorithm(const CompoundPairAlgorithm&) = delete;
    CompoundPairAlgorithm& operator=(const CompoundPairAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // The test of child i of body 0 against child j of body 1, or null (for tests).
    const btCollisionAlgorithm* childTest(int i, int j) const { return tests_[i * count1_ + j]; }
    // Whether child i of body 0 has its test against body 1 (which holds the child pair tests; it goes
    // once that child's box is apart from body 1's).
    bool hasChildTest(int i) const { return (open_ >> i) & 1u; }
    // Bullet's own compound test, once a compound changed in place (for tests).
    const btCollisionAlgorithm* fallback() const { return fallback_; }

private:
    // Child i of body 0 against body 1: made as Bullet makes it, with a test for each child of body 1.
    void Open(int i, const btCollisionObjectWrapper* child0, const btCollisionObjectWrapper* body1);
    void Close(int i);
    void Free(btCollisionAlgorithm*& algorithm);

    btPersistentManifold* sharedManifold_;
    btCollisionAlgorithm* fallback_ = nullptr;
    int revision0_, revision1_;  // the compounds' update revisions the tests were made for
    std::uint8_t count0_, count1_;
    std::uint16_t open_ = 0;  // bit i: child i of body 0 has its test against body 1
    btCollisionAlgorithm* tests_[kMostChildPairs] = {};  // [i * count1_ + j]
};

}  // namespace engine
