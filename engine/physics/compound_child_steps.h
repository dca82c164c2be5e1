// Steps the compound contact tests (OneChildCompoundAlgorithm, CompoundPairAlgorithm) take as Bullet's own
// compound test takes them: a child standing in for its compound in the result, a child test's manifolds
// refreshed, a child test freed. Part of the physics backend: only the Bullet files include it.
#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

class btCollisionAlgorithm;
class btDispatcher;
class btPersistentManifold;

namespace engine {

// While it lives, a child stands for its compound in `result`: its wrap on the compound's side (body 0 or
// 1 of the result, whichever is that object) and its index on the points the tests add there.
class ChildInResult {
public:
    ChildInResult(btManifoldResult& result, const btCollisionObjectWrapper& child)
        : result_(result), object_(child.getCollisionObject()) {
        if (result.getBody0Internal() == object_) {
            kept_ = result.getBody0Wrap();
            result.setBody0Wrap(&child);
            result.setShapeIdentifiersA(-1, child.m_index);
        } else {
            kept_ = result.getBody1Wrap();
            result.setBody1Wrap(&child);
            result.setShapeIdentifiersB(-1, child.m_index);
        }
    }
    ~ChildInResult() {
        if (result_.getBody0Internal() == object_)
            result_.setBody0Wrap(kept_);
        else
            result_.setBody1Wrap(kept_);
    }
    ChildInResult(const ChildInResult&) = delete;
    ChildInResult& operator=(const ChildInResult&) = delete;

private:
    btManifoldResult& result_;
    const btCollisionObject* object_;
    const btCollisionObjectWrapper* kept_;
};

// The manifolds of a child test that hold points, refreshed against the two bodies' poses. `again`: Bullet
// refreshes them a second time against the same poses with nothing changed since the first, which finds
// the same places and drops nothing; only the points' lifetime counts once more, so only that is done
// (unless a point callback wants to hear each refresh).
void RefreshChildManifolds(btCollisionAlgorithm& child, btManifoldResult& result, bool again = false);

// Bullet's own compound test of the pair (of the compound that is body 1 when `swapped`), made afresh: for a
// compound changed in place, which the game never does.
btCollisionAlgorithm* NewBulletCompoundTest(btDispatcher& dispatcher, btPersistentManifold* sharedManifold,
                                            const btCollisionObjectWrapper* body0,
                                            const btCollisionObjectWrapper* body1, bool swapped);

// A child test destroyed and given back to the dispatcher (with its manifolds); null after.
void FreeChildTest(btDispatcher& dispatcher, btCollisionAlgorithm*& test);

}  // namespace engine
