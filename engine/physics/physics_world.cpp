// PhysicsWorld: the fixed-step clock, registration, and turning each step's touching pairs into enter events
// (a pair that was not touching in the previous step) delivered after the step.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "engine/core/liveness.h"
#include "engine/core/node.h"
#include "engine/core/presize.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// A new pair counts as touching once a point is this close; an existing pair stays touching while any
// point is left (Bullet keeps points up to its breaking threshold), so resting contacts that jitter around
// zero separation do not enter again and again.
constexpr float kEnterSeparation = 1e-3f;
// Float steps of a scaled frame time (0.1 × 0.02) do not sum exactly to a fixed step.
constexpr double kStepSlack = 1e-7;
// Pairs that start touching in one step, room made at load: a smash makes a few hundred at once.
constexpr std::size_t kEntersAtOnce = 256;

using PairKey = std::uint64_t;
PairKey Key(std::uint32_t a, std::uint32_t b) {
    return (PairKey(a) << 32) | b;
}

// Every live behaviour on the object, as it stands when delivery starts (a handler may add components).
template <class F>
void Deliver(SceneObject& object, F&& f) {
    const std::size_t count = object.behaviours().size();
    for (std::size_t i = 0; i < count && i < object.behaviours().size(); ++i) {
        Behaviour* b = object.behaviours()[i].get();
        if (!Live(*b)) continue;
        f(*b);
    }
}

struct Candidate {
    PairKey key;
    std::uint32_t touch;  // index of the deepest point of the pair
};

}  // namespace

struct PhysicsWorld::Impl {
    BulletWorld backend;
    double accumulator = 0;
    std::uint64_t steps = 0;
    bool scanned = false;
    std::vector<PairKey> previous, current;  // sorted
    std::vector<Candidate> candidates;
    // Pairs whose points are the same as the step before keep their state (touching or not) and enter
    // nothing; their keys, sorted, are made again only when the list of them changes.
    std::vector<PairKey> keptRaw, lastKeptRaw, kept;
    std::vector<ContactTouch> enters;
    std::vector<BoxCollider*> scanColliders;
    std::vector<Rigidbody*> scanBodies;
    std::vector<std::uint8_t> removedSlot;   // by collider slot: removed in the batch being removed now
    std::vector<std::uint32_t> removedList;  // those slots, to clear just them at the end of the batch

    void FindPairs();
    void DispatchEnters();
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->previous.reserve(1024);
    impl_->current.reserve(1024);
    impl_->candidates.reserve(1024);
    impl_->keptRaw.reserve(1024);
    impl_->lastKeptRaw.reserve(1024);
    impl_->kept.reserve(1024);
    impl_->enters.reserve(64);
    impl_->removedList.reserve(256);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Reserve(std::size_t objects, std::size_t colliders, std::size_t bodies) {
    Impl& m = *impl_;
    m.backend.Reserve(objects, colliders, bodies);
    if (m.removedSlot.size() < colliders) m.removedSlot.resize(colliders, 0);
    Presize(m.enters, kEntersAtOnce);
}

void PhysicsWorld::Register(BoxCollider& collider) {
    if (collider.slot_ >= 0) return;
    collider.slot_ = static_cast<int>(impl_->backend.AddCollider(collider));
    Hold(collider);
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.slot_ >= 0) return;
    body.slot_ = static_cast<int>(impl_->backend.AddBody(body));
    Hold(body);
}

void PhysicsWorld::OnRemove(Behaviour& behaviour) {
    // Only registered colliders and bodies come here. Both kinds are final, so the exact type tells them
    // apart at once.
    const std::type_info& type = typeid(behaviour);
    if (type == typeid(BoxCollider)) {
        auto* c = static_cast<BoxCollider*>(&behaviour);
        if (c->slot_ < 0) return;
        const auto slot = static_cast<std::uint32_t>(c->slot_);
        impl_->backend.RemoveCollider(slot);
        c->slot_ = -1;
        // Its pairs are forgotten at the end of the batch (EndRemove), before the slot can be handed to a
        // new collider: nothing is registered between the two.
        Impl& m = *impl_;
        if (slot >= m.removedSlot.size()) m.removedSlot.resize(std::max<std::size_t>(slot + 1, 1024), 0);
        m.removedSlot[slot] = 1;
        m.removedList.push_back(slot);
    } else if (type == typeid(Rigidbody)) {
        auto* rb = static_cast<Rigidbody*>(&behaviour);
        if (rb->slot_ < 0) return;
        impl_->backend.RemoveBody(static_cast<std::uint32_t>(rb->slot_));
        rb->slot_ = -1;
    }
}

void PhysicsWorld::EndRemove() {
    Impl& m = *impl_;
    m.backend.FinishRemovals();
    if (m.removedList.empty()) return;
    auto gone = [&m](std::uint32_t s) { return s < m.removedSlot.size() && m.removedSlot[s]; };
    std::erase_if(m.previous,
                  [&](PairKey k) { return gone(std::uint32_t(k >> 32)) || gone(std::uint32_t(k)); });
    for (std::uint32_t s : m.removedList) m.removedSlot[s] = 0;
    m.removedList.clear();
}

void PhysicsWorld::Physics(Scene& scene) {
    Impl& m = *impl_;
    if (!m.scanned) {
        // Components that woke before this world was added to the scene.
        m.scanned = true;
        for (SceneObject* root : scene.roots()) {
            m.scanColliders.clear();
            m.scanBodies.clear();
            root->GetAllInChildren<BoxCollider>(m.scanColliders);
            root->GetAllInChildren<Rigidbody>(m.scanBodies);
            for (BoxCollider* c : m.scanColliders) Register(*c);
            for (Rigidbody* b : m.scanBodies) Register(*b);
        }
    }
    const double dt = Time::kFixedDeltaTime;
    m.accumulator += Time::deltaTime();
    int steps = 0;
    while (m.accumulator + kStepSlack >= dt && steps < maxStepsPerFrame) {
        Step(scene);
        m.accumulator -= dt;
        ++steps;
    }
    // Beyond the cap the simulation falls behind the clock on purpose rather than spiralling.
    if (m.accumulator >= dt) m.accumulator = std::fmod(m.accumulator, dt);
    if (m.accumulator < 0) m.accumulator = 0;
    m.backend.Interpolate(interpolationAlpha());
}

void PhysicsWorld::Step(Scene&) {
    Impl& m = *impl_;
    m.backend.Sync(gravity, Time::kFixedDeltaTime);
    m.backend.Step(Time::kFixedDeltaTime);
    ++m.steps;
    m.FindPairs();
    m.DispatchEnters();
}

void PhysicsWorld::Impl::FindPairs() {
    const std::vector<ContactTouch>& touches = backend.touches();
    candidates.clear();
    keptRaw.clear();
    for (std::uint32_t i = 0; i < touches.size(); ++i) {
        const PairKey key = Key(touches[i].a, touches[i].b);
        if (touches[i].kept)
            keptRaw.push_back(key);
        else
            candidates.push_back({key, i});
    }
    if (keptRaw != lastKeptRaw) {
        lastKeptRaw = keptRaw;
        kept = keptRaw;
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    }
    // Equal depths go by the order the points came in, so that the pick does not depend on the sort.
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& x, const Candidate& y) {
        if (x.key != y.key) return x.key < y.key;
        const float sx = touches[x.touch].contact.separation, sy = touches[y.touch].contact.separation;
        if (sx != sy) return sx < sy;
        return x.touch < y.touch;
    });
    current.clear();
    enters.clear();
    std::size_t p = 0;  // walks `previous`, sorted like the candidates
    std::size_t k = 0;  // walks `kept`
    // A kept pair touches now exactly when it did before (its slots cannot have changed meanwhile).
    auto keepUpTo = [&](PairKey below) {
        for (; k < kept.size() && kept[k] < below; ++k) {
            while (p < previous.size() && previous[p] < kept[k]) ++p;
            if (p < previous.size() && previous[p] == kept[k]) current.push_back(kept[k]);
        }
    };
    for (std::size_t i = 0; i < candidates.size();) {
        const PairKey key = candidates[i].key;
        keepUpTo(key);
        while (k < kept.size() && kept[k] == key) ++k;  // points of both kinds: the pair is listed once
        const ContactTouch& deepest = touches[candidates[i].touch];
        while (i < candidates.size() && candidates[i].key == key) ++i;
        while (p < previous.size() && previous[p] < key) ++p;
        const bool wasTouching = p < previous.size() && previous[p] == key;
        if (wasTouching) {
            current.push_back(key);
        } else if (deepest.contact.separation <= kEnterSeparation) {
            current.push_back(key);
            enters.push_back(deepest);
        }
    }
    keepUpTo(~PairKey(0));  // slots are far below 2^32 - 1
    previous.swap(current);
}

void PhysicsWorld::Impl::DispatchEnters() {
    for (const ContactTouch& e : enters) {
        // Re-read both sides before each call: an earlier handler may have destroyed either one.
        auto still = [&](std::uint32_t slot) -> BoxCollider* {
            BoxCollider* c = backend.collider(slot);
            return c && Live(*c) ? c : nullptr;
        };
        BoxCollider* a = still(e.a);
        BoxCollider* b = still(e.b);
        if (!a || !b) continue;
        if (a->isTrigger || b->isTrigger) {
            // The trigger's side hears first; both sides hear of the other.
            const bool aFirst = a->isTrigger;
            BoxCollider* first = aFirst ? a : b;
            BoxCollider* second = aFirst ? b : a;
            Deliver(first->sceneObject(), [&](Behaviour& h) {
                if (BoxCollider* other = still(aFirst ? e.b : e.a)) h.OnTriggerEnter(*other);
            });
            if (!still(aFirst ? e.a : e.b) || !still(aFirst ? e.b : e.a)) continue;
            Deliver(second->sceneObject(), [&](Behaviour& h) {
                if (BoxCollider* other = still(aFirst ? e.a : e.b)) h.OnTriggerEnter(*other);
            });
            continue;
        }
        if (!e.dynamicA && !e.dynamicB) continue;  // two kinematic solids push nothing and report nothing
        Collision ca;
        ca.collider = b;
        ca.sceneObject = &b->sceneObject();
        ca.rigidbody = b->attachedRigidbody();
        ca.relativeVelocity = e.velocityA - e.velocityB;
        ca.contact = e.contact;
        Deliver(a->sceneObject(), [&](Behaviour& h) {
            if (still(e.b)) h.OnCollisionEnter(ca);
        });
        if (!still(e.a) || !still(e.b)) continue;
        Collision cb;
        cb.collider = a;
        cb.sceneObject = &a->sceneObject();
        cb.rigidbody = a->attachedRigidbody();
        cb.relativeVelocity = e.velocityB - e.velocityA;
        cb.contact = e.contact;
        cb.contact.normal = -e.contact.normal;
        Deliver(b->sceneObject(), [&](Behaviour& h) {
            if (still(e.a)) h.OnCollisionEnter(cb);
        });
    }
}

std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
float PhysicsWorld::interpolationAlpha() const {
    return static_cast<float>(std::clamp(impl_->accumulator / Time::kFixedDeltaTime, 0.0, 0.999999));
}
std::size_t PhysicsWorld::colliderCount() const {
    return impl_->backend.colliderCount();
}
std::size_t PhysicsWorld::bodyCount() const {
    return impl_->backend.bodyCount();
}

}  // namespace engine
