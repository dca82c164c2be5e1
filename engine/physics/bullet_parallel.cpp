#include "engine/physics/bullet_parallel.h"

#include <algorithm>
#include <limits>

#include "engine/physics/worker_pool.h"

namespace engine {
namespace {

// What the chunk this thread is running has made and released (null outside a parallel pass).
thread_local std::vector<ParallelDispatcher::Filing>* t_filings = nullptr;

// The near callback as Bullet's dispatcher calls it, for one chunk of the pair array.
struct PairChunk {
    btBroadphasePair* pairs;
    ParallelDispatcher* dispatcher;
    const btDispatcherInfo* info;
};

}  // namespace

void ParallelDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                                   const btDispatcherInfo& info, btDispatcher* dispatcher) {
    WorkerPool& pool = WorkerPool::Shared();
    const int count = pairCache->getNumOverlappingPairs();
    // Sorted pairs are walked through an index of their own: left to Bullet.
    if (pool.workers() == 0 || count < kFewestPairs || info.m_deterministicOverlappingPairs) {
        btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
        return;
    }
    const int chunks = (count + kPairsPerChunk - 1) / kPairsPerChunk;
    if (chunkFilings_.size() < static_cast<std::size_t>(chunks)) chunkFilings_.resize(chunks);
    const PairChunk job{pairCache->getOverlappingPairArrayPtr(), this, &info};
    btNearCallback near = getNearCallback();
    pool.ParallelFor(0, count, kPairsPerChunk, [&](int begin, int end) {
        std::vector<Filing>& filings = chunkFilings_[static_cast<std::size_t>(begin / kPairsPerChunk)];
        filings.clear();
        t_filings = &filings;
        for (int i = begin; i < end; ++i) near(job.pairs[i], *job.dispatcher, *job.info);
        t_filings = nullptr;
    });
    // The list as one thread walking the pairs in order would have left it.
    for (int c = 0; c < chunks; ++c) {
        for (const Filing& f : chunkFilings_[static_cast<std::size_t>(c)]) {
            if (f.made) {
                f.manifold->m_index1a = m_manifoldsPtr.size();
                m_manifoldsPtr.push_back(f.manifold);
            } else {
                btCollisionDispatcher::releaseManifold(f.manifold);
            }
        }
    }
}

btPersistentManifold* ParallelDispatcher::getNewManifold(const btCollisionObject* b0,
                                                         const btCollisionObject* b1) {
    if (!t_filings) return btCollisionDispatcher::getNewManifold(b0, b1);
    btPersistentManifold* m;
    {
        std::lock_guard<std::mutex> lock(pools_);
        m = btCollisionDispatcher::getNewManifold(b0, b1);
        m_manifoldsPtr.pop_back();  // filed again in pair order once the pass is over
    }
    t_filings->push_back({m, true});
    return m;
}

void ParallelDispatcher::releaseManifold(btPersistentManifold* manifold) {
    if (!t_filings) {
        btCollisionDispatcher::releaseManifold(manifold);
        return;
    }
    t_filings->push_back({manifold, false});
}

void* ParallelDispatcher::allocateCollisionAlgorithm(int size) {
    if (!t_filings) return btCollisionDispatcher::allocateCollisionAlgorithm(size);
    std::lock_guard<std::mutex> lock(pools_);
    return btCollisionDispatcher::allocateCollisionAlgorithm(size);
}

void ParallelDispatcher::freeCollisionAlgorithm(void* ptr) {
    if (!t_filings) {
        btCollisionDispatcher::freeCollisionAlgorithm(ptr);
        return;
    }
    std::lock_guard<std::mutex> lock(pools_);
    btCollisionDispatcher::freeCollisionAlgorithm(ptr);
}

// What Bullet's solver writes back to a kinematic body at the end of a solve. Kinematic bodies are shared
// between islands, so a worker does not write them: the writes are made afterwards, in island order.
struct ParallelIslands::KinematicWrite {
    btRigidBody* body;
    btVector3 linear, angular;
    btTransform transform;
    bool moved;
};

// Bullet's solver finds a body's place in its own table through the body's companion id, which it sets the
// first time it meets the body. A kinematic body (the ground, a wagon) is met by many islands at once, so
// before a parallel solve each kinematic body in a contact is given one place for all solvers, its index
// in the step's list, and every solver puts that list first in its table. Where a body sits in the table
// changes no arithmetic: the solver works through the contacts in their order.
class ParallelIslands::Solver : public btSequentialImpulseConstraintSolver {
public:
    const std::vector<btRigidBody*>* kinematics = nullptr;  // the step's, by companion id
    const std::vector<int>* used = nullptr;                 // the ones this task's contacts meet, in order
    std::vector<KinematicWrite>* writes = nullptr;

protected:
    void convertBodies(btCollisionObject** bodies, int numBodies, const btContactSolverInfo& info) override {
        btSequentialImpulseConstraintSolver::convertBodies(bodies, numBodies, info);
        const int k = static_cast<int>(kinematics->size());
        if (k == 0) return;
        const int own = m_tmpSolverBodyPool.size();
        m_tmpSolverBodyPool.resizeNoInitialize(own + k);  // every entry is written below
        for (int j = own - 1; j >= 0; --j) m_tmpSolverBodyPool[j + k] = m_tmpSolverBodyPool[j];
        for (int i = 0; i < k; ++i)
            initSolverBody(&m_tmpSolverBodyPool[i], (*kinematics)[static_cast<std::size_t>(i)],
                           info.m_timeStep);
        for (int j = 0; j < numBodies; ++j)
            if (bodies[j]->getCompanionId() >= 0) bodies[j]->setCompanionId(bodies[j]->getCompanionId() + k);
    }

    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override {
        for (int i : *used) {
            btSolverBody& s = m_tmpSolverBodyPool[i];
            // The same arithmetic as the solver's own write-back.
            if (info.m_splitImpulse)
                s.writebackVelocityAndTransform(info.m_timeStep, info.m_splitImpulseTurnErp);
            else
                s.writebackVelocity();
            writes->push_back({s.m_originalBody, s.m_linearVelocity + s.m_externalForceImpulse,
                               s.m_angularVelocity + s.m_externalTorqueImpulse, s.m_worldTransform,
                               info.m_splitImpulse != 0});
        }
        const int k = static_cast<int>(kinematics->size());
        for (int i = 0; i < k; ++i) m_tmpSolverBodyPool[i].m_originalBody = nullptr;
        return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies, info);
    }
};

ParallelIslands::ParallelIslands() = default;
ParallelIslands::~ParallelIslands() = default;

void ParallelIslands::processIsland(btCollisionObject** bodies, int numBodies,
                                    btPersistentManifold** manifolds, int numManifolds, int islandId) {
    (void)islandId;
    Island island;
    island.bodyBegin = static_cast<int>(bodies_.size());
    bodies_.insert(bodies_.end(), bodies, bodies + numBodies);
    island.bodyEnd = static_cast<int>(bodies_.size());
    island.manifoldBegin = static_cast<int>(manifolds_.size());
    if (numManifolds > 0) manifolds_.insert(manifolds_.end(), manifolds, manifolds + numManifolds);
    island.manifoldEnd = static_cast<int>(manifolds_.size());
    islands_.push_back(island);
}

bool ParallelIslands::Solve(btSimulationIslandManager& islands, btCollisionWorld& world,
                            const btContactSolverInfo& info) {
    WorkerPool& pool = WorkerPool::Shared();
    if (pool.workers() == 0) return false;
    btDispatcher& dispatcher = *world.getDispatcher();
    bodies_.clear();
    manifolds_.clear();
    islands_.clear();
    islands.buildAndProcessIslands(&dispatcher, &world, this);

    // Neighbouring islands are solved together up to about an even share of the work per thread, a few
    // shares each so that one big island does not leave the others idle.
    const int slots = pool.slots();
    const int total = static_cast<int>(manifolds_.size());
    const bool parallel = total >= kFewestManifolds;
    const int share = parallel ? std::max(16, total / (slots * 3)) : std::numeric_limits<int>::max();
    tasks_.clear();
    for (int i = 0; i < static_cast<int>(islands_.size());) {
        int j = i, work = 0;
        while (j < static_cast<int>(islands_.size()) && (j == i || work < share)) {
            work += islands_[static_cast<std::size_t>(j)].manifoldEnd -
                    islands_[static_cast<std::size_t>(j)].manifoldBegin + 1;
            ++j;
        }
        tasks_.push_back({i, j});
        i = j;
    }
    if (solvers_.size() < static_cast<std::size_t>(slots)) {
        const std::size_t had = solvers_.size();
        solvers_.resize(static_cast<std::size_t>(slots));
        for (std::size_t s = had; s < solvers_.size(); ++s) solvers_[s] = std::make_unique<Solver>();
    }
    if (kinematicWrites_.size() < tasks_.size()) kinematicWrites_.resize(tasks_.size());
    if (kinematicsUsed_.size() < tasks_.size()) kinematicsUsed_.resize(tasks_.size());
    // Every kinematic body in a contact gets its place for all solvers (see Solver), and each task lists
    // the ones its contacts meet, in the order its solver would have met them.
    kinematics_.clear();
    for (std::size_t t = 0; t < tasks_.size(); ++t) {
        std::vector<int>& used = kinematicsUsed_[t];
        used.clear();
        const int from = islands_[static_cast<std::size_t>(tasks_[t].islandBegin)].manifoldBegin;
        const int to = islands_[static_cast<std::size_t>(tasks_[t].islandEnd - 1)].manifoldEnd;
        for (int i = from; i < to; ++i) {
            const btPersistentManifold* m = manifolds_[static_cast<std::size_t>(i)];
            for (const btCollisionObject* o : {m->getBody0(), m->getBody1()}) {
                if (!o->isKinematicObject()) continue;
                auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(o));
                if (!body) continue;
                if (body->getCompanionId() < 0) {
                    body->setCompanionId(static_cast<int>(kinematics_.size()));
                    kinematics_.push_back(body);
                }
                if (std::find(used.begin(), used.end(), body->getCompanionId()) == used.end())
                    used.push_back(body->getCompanionId());
            }
        }
        std::sort(used.begin(), used.end());
    }

    if (parallel) {
        // The biggest first: a big island started last would keep the step waiting while the rest idle.
        byCost_.resize(tasks_.size());
        for (std::size_t t = 0; t < tasks_.size(); ++t) byCost_[t] = static_cast<int>(t);
        auto cost = [this](int t) {
            const Task& k = tasks_[static_cast<std::size_t>(t)];
            return islands_[static_cast<std::size_t>(k.islandEnd - 1)].manifoldEnd -
                   islands_[static_cast<std::size_t>(k.islandBegin)].manifoldBegin;
        };
        std::stable_sort(byCost_.begin(), byCost_.end(), [&](int a, int b) { return cost(a) > cost(b); });
        pool.ParallelFor(0, static_cast<int>(tasks_.size()), 1, [&](int begin, int end) {
            for (int t = begin; t < end; ++t)
                SolveTask(static_cast<std::size_t>(byCost_[static_cast<std::size_t>(t)]), info, dispatcher);
        });
    }
    else
        for (std::size_t t = 0; t < tasks_.size(); ++t) SolveTask(t, info, dispatcher);

    for (btRigidBody* k : kinematics_) k->setCompanionId(-1);
    for (std::size_t t = 0; t < tasks_.size(); ++t) {
        for (const KinematicWrite& w : kinematicWrites_[t]) {
            w.body->setLinearVelocity(w.linear);
            w.body->setAngularVelocity(w.angular);
            if (w.moved) w.body->setWorldTransform(w.transform);
            w.body->setCompanionId(-1);
        }
    }
    return true;
}

void ParallelIslands::SolveTask(std::size_t task, const btContactSolverInfo& info, btDispatcher& dispatcher) {
    const Task& t = tasks_[task];
    const Island& first = islands_[static_cast<std::size_t>(t.islandBegin)];
    const Island& last = islands_[static_cast<std::size_t>(t.islandEnd - 1)];
    Solver& solver = *solvers_[static_cast<std::size_t>(WorkerPool::Slot())];
    std::vector<KinematicWrite>& writes = kinematicWrites_[task];
    writes.clear();
    solver.writes = &writes;
    solver.kinematics = &kinematics_;
    solver.used = &kinematicsUsed_[task];
    const int bodies = last.bodyEnd - first.bodyBegin;
    const int manifolds = last.manifoldEnd - first.manifoldBegin;
    solver.solveGroup(bodies > 0 ? &bodies_[static_cast<std::size_t>(first.bodyBegin)] : nullptr, bodies,
                      manifolds > 0 ? &manifolds_[static_cast<std::size_t>(first.manifoldBegin)] : nullptr,
                      manifolds, nullptr, 0, info, nullptr, &dispatcher);
    solver.writes = nullptr;
}

}  // namespace engine
