// The parts of a Bullet step that run on the physics workers (engine::WorkerPool) and give the same numbers,
// bit for bit, as Bullet's own single-threaded world: the narrowphase over chunks of the pair array, and the
// islands' constraint solve. Only the physics backend (bullet_world.cpp) includes this.
#pragma once
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// The narrowphase of each pair touches only that pair's algorithm and manifolds, except where a manifold is
// made or released: those join or leave the dispatcher's one list, whose order the island solver and the
// contact report follow. In a parallel pass each chunk of pairs writes down what it made and released, and
// the list is then brought up to date chunk by chunk in pair order, as a single thread would have done it.
class ParallelDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void* allocateCollisionAlgorithm(int size) override;
    void freeCollisionAlgorithm(void* ptr) override;

    // Fewer pairs than this are not worth the hand-off to the workers.
    static constexpr int kPairsPerChunk = 48;
    static constexpr int kFewestPairs = 2 * kPairsPerChunk;

    struct Filing {
        btPersistentManifold* manifold;
        bool made;  // or released
    };

private:
    std::vector<std::vector<Filing>> chunkFilings_;  // kept from step to step
    std::mutex pools_;  // the algorithm and manifold pools during a parallel pass
};

// Islands solved on the workers, each by a solver of the thread that takes it. Within an island the bodies
// and manifolds come in the order Bullet's island manager hands them out, and islands share no simulated
// body, so each comes out as it would from Bullet's one solver (which takes several small islands at once
// to save set-up, and gives them the same numbers as one at a time).
class ParallelIslands : public btSimulationIslandManager::IslandCallback {
public:
    ParallelIslands();
    ~ParallelIslands() override;
    // Solves the awake islands of the world. False (and nothing done) when it is not worth the workers; the
    // world then solves them itself.
    bool Solve(btSimulationIslandManager& islands, btCollisionWorld& world, const btContactSolverInfo& info);

    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                       int numManifolds, int islandId) override;

    // Fewer manifolds in all than this are solved on the calling thread.
    static constexpr int kFewestManifolds = 96;

    class Solver;
    struct KinematicWrite;

private:
    struct Island {
        int bodyBegin, bodyEnd, manifoldBegin, manifoldEnd;
    };
    struct Task {
        int islandBegin, islandEnd;
    };
    void SolveTask(std::size_t task, const btContactSolverInfo& info, btDispatcher& dispatcher);

    std::vector<btCollisionObject*> bodies_;
    std::vector<btPersistentManifold*> manifolds_;
    std::vector<Island> islands_;
    std::vector<Task> tasks_;
    std::vector<int> byCost_;  // tasks, the most manifolds first
    std::vector<std::unique_ptr<Solver>> solvers_;              // by worker slot
    std::vector<std::vector<KinematicWrite>> kinematicWrites_;  // by task
    std::vector<btRigidBody*> kinematics_;                      // in a contact this step, by companion id
    std::vector<std::vector<int>> kinematicsUsed_;              // by task
};

}  // namespace engine
