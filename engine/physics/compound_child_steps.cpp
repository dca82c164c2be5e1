// The compound contact tests' shared steps.
#include "engine/physics/compound_child_steps.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <new>

namespace engine {

// Steps for running a compound's child contact tests: bring the points a child already holds up to
// date, build Bullet's own compound test in dispatcher memory, and destroy a test and return that
// memory. With `again` set, the refresh normally just ages the points.
void RefreshChildManifolds(btCollisionAlgorithm& child, btManifoldResult& result, bool again) {
    // A child test holds one manifold (a nested compound a few): room for them without the heap.
    btPersistentManifold* room[8];
    // The array borrows the stack buffer, starting at size 0 with capacity 8; a ninth manifold
    // would move it to the heap.
    btManifoldArray manifolds;
    manifolds.initializeFromBuffer(room, 0, 8);
    child.getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m) {
        btPersistentManifold& manifold = *manifolds[m];
        if (!manifold.getNumContacts()) continue;
        // A full refresh also adds one to each point's lifetime, so the short path does too. It is
        // barred while a processed callback is set, because Bullet calls that from the full
        // refresh.
        if (again && !gContactProcessedCallback) {
            for (int p = 0; p < manifold.getNumContacts(); ++p) ++manifold.getContactPoint(p).m_lifeTime;
            continue;
        }
        result.setPersistentManifold(&manifold);
        result.refreshContactPoints();
        // Detached so that the result does not keep pointing at a manifold the child owns.
        result.setPersistentManifold(nullptr);
    }
}

btCollisionAlgorithm* NewBulletCompoundTest(btDispatcher& dispatcher, btPersistentManifold* sharedManifold,
                                            const btCollisionObjectWrapper* body0,
                                            const btCollisionObjectWrapper* body1, bool swapped) {
    btCollisionAlgorithmConstructionInfo ci(&dispatcher, -1);
    ci.m_manifold = sharedManifold;
    // Raw dispatcher memory, hence the placement new; release it through FreeChildTest, not
    // delete.
    void* room = dispatcher.allocateCollisionAlgorithm(sizeof(btCompoundCollisionAlgorithm));
    return new (room) btCompoundCollisionAlgorithm(ci, body0, body1, swapped);
}

void FreeChildTest(btDispatcher& dispatcher, btCollisionAlgorithm*& test) {
    if (!test) return;
    // freeCollisionAlgorithm only returns memory, so the virtual destructor must run first.
    test->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(test);
    test = nullptr;
}

}  // namespace engine
