// The scene: object ownership, spawning with deferred Awake, the frame order, deferred destruction and
// named scene loads.
#include "engine/core/scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/behaviour.h"
#include "engine/core/dispatch_queue.h"
#include "engine/core/log.h"
#include "engine/core/memory.h"
#include "engine/core/presize.h"
#include "engine/core/scene_object.h"
#include "engine/core/scene_system.h"
#include "engine/core/time.h"

namespace engine {
namespace {
Scene* g_current = nullptr;
std::map<std::string, Scene::Builder>& builders() {
    static std::map<std::string, Scene::Builder> b;
    return b;
}
}  // namespace

Scene::Scene() {
    g_current = this;
}

// The flush comes first because OnDestroy, the removal hooks and the ending of routines still use
// the systems and runners. The removal and lookup lists hold raw pointers, so they are emptied
// before systems_ frees the systems.
Scene::~Scene() {
    for (SceneObject* root : std::vector<SceneObject*>(roots_)) Destroy(root);
    FlushDestroyed();
    routines_.Clear();
    tweens_.Clear();
    removers_.clear();
    endRemovers_.clear();
    systemTypes_.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

void Scene::ReportSystemAddedTwice(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    Log::Line(std::string("scene system ") + (status == 0 && readable ? readable : type.name()) +
              " added twice; the first one is kept");
    std::free(readable);
}

Scene* Scene::Current() {
    return g_current;
}

void Scene::Reserve(std::size_t objects) {
    Object::ReserveSlots(objects);
    Presize(objects_, objects);
    for (auto* list : {&behaviours_, &updaters_, &needStart_, &startScratch_, &awakePending_,
                       &destroyBehaviourQueue_, &singleScratch_})
        Presize(*list, objects);
    for (auto* list : {&roots_, &destroyQueue_, &removeScratch_, &treeScratch_, &stackScratch_})
        Presize(*list, objects);
    Presize(parentScratch_, objects);
}

// A new object enters either its parent's children or roots_, not both; RemoveTrees relies on this
// to know which list to prune. sceneIndex_ remembers its place in objects_, so FreeTree finds it
// without a search.
SceneObject* Scene::CreateObject(std::string_view name, Node* parent) {
    auto owned = std::make_unique<SceneObject>(*this, name);
    SceneObject* raw = owned.get();
    raw->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        raw->node_.parent_ = parent;
        parent->AdoptChild(&raw->node_);
        parent->NoteStructureChange();
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

SceneObject* Scene::Spawn(const Template& t, Node* parent) {
    return SpawnPlaced(t, nullptr, nullptr, parent);
}

SceneObject* Scene::Spawn(const Template& t, const Vec3& position, const Quat& rotation, Node* parent) {
    return SpawnPlaced(t, &position, &rotation, parent);
}

SceneObject* Scene::SpawnPlaced(const Template& t, const Vec3* position, const Quat* rotation, Node* parent) {
    if (!t.valid()) {
        Log::Line("Spawn of an empty template was ignored");
        return nullptr;
    }
    // Only behaviours added from here on belong to this spawn. With 3 already waiting in an
    // enclosing batch, mark is 3: this spawn wakes entries 3 and up, then cuts the list back to 3.
    const std::size_t mark = awakePending_.size();
    ++spawnDepth_;
    SceneObject* root = CreateObject(t.name(), parent);
    // At the parent's own place the local placement is simply zero: no inverse of the parent's matrix,
    // which a parent shrunk to scale 0 does not have.
    if (position) root->node().SetPosition(*position);
    if (rotation) root->node().SetRotation(*rotation);
    t.BuildInto(*root);
    --spawnDepth_;
    AwakePending(mark);
    return root;
}

namespace {
// Copies the tree depth first, leaving out what is already marked destroyed and behaviours whose
// CloneOnto returns null. The active flag copied is the object's own, not the state it inherits
// from its parents.
void CopyTree(Scene& scene, const SceneObject& from, SceneObject& to) {
    to.node().SetLocalPosition(from.node().localPosition());
    to.node().SetLocalRotation(from.node().localRotation());
    to.node().SetLocalScale(from.node().localScale());
    to.SetActive(from.activeSelf());
    for (const auto& b : from.behaviours()) {
        if (b->isDestroyed()) continue;
        if (Behaviour* copy = b->CloneOnto(to)) copy->enabled = b->enabled;
    }
    for (Node* child : from.node().children()) {
        if (child->object().isDestroyed()) continue;
        SceneObject* c = scene.CreateObject(child->object().name(), &to.node());
        CopyTree(scene, child->object(), *c);
    }
}
}  // namespace

SceneObject* Scene::Instantiate(const SceneObject& original, Node* parent) {
    Batch batch(*this);
    SceneObject* copy = CreateObject(original.name(), parent);
    CopyTree(*this, original, *copy);
    // CopyTree copied the local placement, which serves a copy under a given parent. A root copy
    // takes the world values: local (1, 0, 0) under an unrotated, unscaled parent at (10, 0, 0)
    // becomes (11, 0, 0). Awake waits for the batch to end at return, so it sees this placement.
    if (!parent) {
        copy->node().SetPosition(original.node().position());
        copy->node().SetRotation(original.node().rotation());
    }
    return copy;
}

// Goes by index and reads the size anew each round, since an Awake may append behaviours while an
// enclosing batch is open; they are woken here too. One destroyed before its turn is skipped, and
// as awoken_ stays false it gets no OnDestroy either.
void Scene::AwakePending(std::size_t from) {
    for (std::size_t i = from; i < awakePending_.size(); ++i) {
        Behaviour* b = awakePending_[i];
        if (b->awoken_ || b->destroyed_) continue;
        b->awoken_ = true;
        b->Awake();
    }
    awakePending_.resize(from);
}

// listSlot_ and updateSlot_ record the behaviour's places, so that Unlist can empty them without a
// search. During a spawn Awake is put off until the tree is built; otherwise it runs before this
// call returns.
void Scene::RegisterBehaviour(Behaviour* b) {
    b->listSlot_ = static_cast<std::uint32_t>(behaviours_.size());
    behaviours_.push_back(b);
    if (b->wantsUpdate_) {
        b->updateSlot_ = static_cast<std::uint32_t>(updaters_.size());
        updaters_.push_back(b);
    }
    // A behaviour with neither hook has nothing to start: it stays off the list that is walked every frame
    // (disabled colliders and inactive renderers would otherwise be checked there frame after frame).
    if (b->wantsStart_ || b->wantsUpdate_) needStart_.push_back(b);
    if (spawnDepth_ > 0) {
        awakePending_.push_back(b);
    } else {
        b->awoken_ = true;
        b->Awake();
    }
}

void Scene::ReparentRoot(SceneObject* object, bool wasRoot, bool isRoot) {
    if (wasRoot == isRoot) return;
    if (isRoot) {
        roots_.push_back(object);
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
    }
}

// Only marks and queues, so pointers held by the running frame stay valid until the flush.
// Descendants are not marked here; FlushDestroyed marks them when it gathers the tree.
void Scene::Destroy(SceneObject* object) {
    if (!object || object->destroyed_) return;
    object->destroyed_ = true;
    object->node_.NoteStructureChange();
    destroyQueue_.push_back(object);
}

void Scene::Destroy(Behaviour* behaviour) {
    if (!behaviour || behaviour->destroyed_) return;
    behaviour->destroyed_ = true;
    if (behaviour->object_) behaviour->object_->node_.NoteStructureChange();
    destroyBehaviourQueue_.push_back(behaviour);
}

SceneObject* Scene::Find(const std::string& name) const {
    for (SceneObject* r : roots_) {
        if (r->name() == name && r->activeInHierarchy()) return r;
    }
    // Roots were matched by name first, so a root wins over a descendant of an earlier root. Below
    // a root the stack takes the last child first: with children A and B, B's whole subtree is
    // searched before A.
    for (SceneObject* r : roots_) {
        if (!r->activeInHierarchy()) continue;
        std::vector<SceneObject*> stack{r};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (o->name() == name && o->activeInHierarchy()) return o;
            for (Node* c : o->node().children()) stack.push_back(&c->object());
        }
    }
    return nullptr;
}

void Scene::QueueFocus(bool focused) {
    focusQueue_.push_back(focused);
}

void Scene::KillRoutinesUnder(SceneObject& object) {
    for (const auto& b : object.behaviours_) routines_.KillOwnedBy(b.get());
    for (Node* c : object.node().children()) KillRoutinesUnder(c->object());
}

void Scene::Frame(float unscaledDeltaTime) {
    g_current = this;
    // 1. platform events
    DispatchQueue::Main().Drain();
    // 2. time
    Time::Advance(unscaledDeltaTime);
    // 3. physics
    for (SceneSystem* s : systemOrder_) s->Physics(*this);
    // 4. pointer and focus dispatch
    for (SceneSystem* s : systemOrder_) s->Dispatch(*this);
    DispatchFocus();
    // 5. Start, 6. Update
    RunStarts();
    RunUpdates();
    // 7. routines and tweens, visual simulation
    routines_.TickFrameWaits(Time::deltaTime(), Time::unscaledDeltaTime());
    tweens_.Tick(Time::deltaTime(), Time::unscaledDeltaTime());
    for (SceneSystem* s : systemOrder_) s->Simulate(*this);
    // 8. render
    for (SceneSystem* s : systemOrder_) s->Render(*this);
    // 9. end-of-frame routines
    routines_.TickEndOfFrame();
    // 10. deferred destruction, then a pending scene load, then a requested memory collection
    FlushDestroyed();
    // Comes after the frame's walks over the scene's lists, because loading destroys objects and
    // frees them at once.
    RunPendingLoad();
    if (collectionRequested_) {
        collectionRequested_ = false;
        Memory::Collect();
    }
}

void Scene::DispatchFocus() {
    if (focusQueue_.empty()) return;
    // The queue's size is read anew, so a focus change queued by an OnFocus is delivered in this
    // same pass. The behaviour count is fixed per change: one created meanwhile does not hear that
    // change.
    for (std::size_t q = 0; q < focusQueue_.size(); ++q) {
        const bool focused = focusQueue_[q];
        const std::size_t n = behaviours_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->awoken_ && b->isActiveAndEnabled()) b->OnFocus(focused);
        }
    }
    focusQueue_.clear();
}

// Swaps the list out before walking it: behaviours created by a Start land in needStart_ and wait
// for the next frame, and inactive ones are put back to be tried again. Those with only an Update
// pass through here as well, because RunUpdates requires started_.
void Scene::RunStarts() {
    startScratch_.clear();
    startScratch_.swap(needStart_);
    for (Behaviour* b : startScratch_) {
        if (b->destroyed_) continue;
        if (!b->isActiveAndEnabled()) {
            needStart_.push_back(b);
            continue;
        }
        b->started_ = true;
        if (b->wantsStart_) b->Start();
    }
    startScratch_.clear();
}

// Runs after RunStarts, so a behaviour started in this frame also gets its first Update in it.
// Entries are null where a behaviour was removed, and ones added during the loop lie beyond n.
void Scene::RunUpdates() {
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = updaters_[i];
        // isActiveAndEnabled, read in place (every listed behaviour has its object)
        if (b && b->started_ && b->enabled && b->object_->activeInHierarchy()) b->Update();
    }
}

void Scene::FreeTree(SceneObject* object) {
    // children first (last to first), so that parents outlive what hangs under them; the whole subtree goes,
    // so nothing below needs unhooking from its parent
    auto& children = object->node_.children_;
    for (std::size_t i = children.size(); i-- > 0;) FreeTree(&children[i]->object());
    children.clear();
    object->node_.parent_ = nullptr;
    // Read only after the children are freed, because each removal moves the last object into the
    // gap, and that may be this one. With 5 objects and index 1, object 4 moves to place 1 and
    // takes that index.
    const std::size_t index = object->sceneIndex_;
    std::unique_ptr<SceneObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
}

void Scene::RemoveTrees(const std::vector<SceneObject*>& trees) {
    // Unhook every removed tree from its parent or from the roots in one pass over each list (removing many
    // children of one parent one by one would walk its list once per child).
    bool anyRoot = false;
    parentScratch_.clear();
    for (SceneObject* root : trees) {
        root->removing_ = true;
        Node* parent = root->node_.parent_;
        if (!parent) {
            anyRoot = true;
        } else if (!parent->owner_->removing_ && !parent->pruning_) {
            parent->pruning_ = true;
            parentScratch_.push_back(parent);
            parent->NoteStructureChange();
        }
    }
    // All unhooking must finish before the first FreeTree: the tests read removing_ through the
    // child pointers, which would dangle afterwards.
    for (Node* parent : parentScratch_) {
        auto& c = parent->children_;
        c.erase(std::remove_if(c.begin(), c.end(), [](const Node* n) { return n->owner_->removing_; }),
                c.end());
        parent->pruning_ = false;
    }
    if (anyRoot) {
        roots_.erase(
            std::remove_if(roots_.begin(), roots_.end(), [](const SceneObject* o) { return o->removing_; }),
            roots_.end());
    }
    for (SceneObject* root : trees) FreeTree(root);
}

// Empties the entries instead of erasing them, so the places of the others stay right. The check
// that the entry still holds b makes a second call harmless, as happens when a behaviour and its
// object are destroyed in one pass.
void Scene::Unlist(Behaviour* b) {
    if (b->listSlot_ < behaviours_.size() && behaviours_[b->listSlot_] == b) {
        behaviours_[b->listSlot_] = nullptr;
        ++behaviourHoles_;
    }
    if (b->wantsUpdate_ && b->updateSlot_ < updaters_.size() && updaters_[b->updateSlot_] == b) {
        updaters_[b->updateSlot_] = nullptr;
        ++updaterHoles_;
    }
}

// Systems are told by bit: with heldBy_ 5, those with holdBit_ 1 and 4 hear of it, and so do any
// with holdBit_ 0, which take every removal.
void Scene::AnnounceRemoval(Behaviour& b) {
    if (!b.heldBy_ && !hearsEveryRemoval_) return;  // held by no system: nothing to tell
    for (SceneSystem* s : removers_) {
        if (s->holdBit_ == 0 || (b.heldBy_ & s->holdBit_)) s->OnRemove(b);
    }
}

namespace {
// Closes up the empty entries, keeping the order, and tells each behaviour its new place.
template <class Slot>
void CloseUp(std::vector<Behaviour*>& list, std::size_t& holes, Slot slot) {
    // Closes up only when more than half is empty: 5 holes in 10 entries stay, 6 are squeezed out.
    // Writing in place works because w never passes the entry being read.
    if (holes * 2 <= list.size()) return;
    std::size_t w = 0;
    for (Behaviour* b : list) {
        if (!b) continue;
        b->*slot = static_cast<std::uint32_t>(w);
        list[w++] = b;
    }
    list.resize(w);
    holes = 0;
}
}  // namespace

// Must run before anything is freed, since dead reads each behaviour through its pointer. The
// start and awake lists record no places, so they are purged on every pass.
void Scene::CompactBehaviours() {
    CloseUp(behaviours_, behaviourHoles_, &Behaviour::listSlot_);
    CloseUp(updaters_, updaterHoles_, &Behaviour::updateSlot_);
    auto dead = [](Behaviour* b) { return b->destroyed_; };
    if (!needStart_.empty())
        needStart_.erase(std::remove_if(needStart_.begin(), needStart_.end(), dead), needStart_.end());
    if (!awakePending_.empty()) {
        awakePending_.erase(std::remove_if(awakePending_.begin(), awakePending_.end(), dead),
                            awakePending_.end());
    }
}

// Works in passes until both queues stay empty, because an OnDestroy may destroy more. In each
// pass the OnDestroy calls come before systems are told, routines and tweens are ended and the
// lists are cleaned; memory is freed last. An OnDestroy can thus still reach the other objects of
// its batch.
void Scene::FlushDestroyed() {
    while (!destroyQueue_.empty() || !destroyBehaviourQueue_.empty()) {
        removeScratch_.clear();
        removeScratch_.swap(destroyQueue_);
        singleScratch_.clear();
        singleScratch_.swap(destroyBehaviourQueue_);
        std::vector<Behaviour*>& single = singleScratch_;

        // A doomed object under another doomed one goes with that one: keep only the topmost, before
        // anything is freed, so no pointer in the queue outlives its object.
        for (SceneObject* root : removeScratch_) root->destroyed_ = true;
        auto underDoomed = [](const SceneObject* o) {
            for (const Node* n = o->node_.parent_; n; n = n->parent_) {
                if (n->owner_->destroyed_) return true;
            }
            return false;
        };
        removeScratch_.erase(std::remove_if(removeScratch_.begin(), removeScratch_.end(), underDoomed),
                             removeScratch_.end());

        // OnDestroy for every behaviour of every doomed tree, parents before children.
        std::vector<SceneObject*>& trees = treeScratch_;
        trees.clear();
        for (SceneObject* root : removeScratch_) {
            std::vector<SceneObject*>& stack = stackScratch_;
            stack.clear();
            stack.push_back(root);
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                o->destroyed_ = true;
                // the chain above the root heard of it at Destroy; each node below changes too
                if (o != root) o->node_.structureVersion_ = ++Node::versionCounter_;
                trees.push_back(o);
                // Pushed last to first so that they pop in list order; each child's subtree is
                // then finished before its next sibling.
                for (auto it = o->node_.children_.rbegin(); it != o->node_.children_.rend(); ++it)
                    stack.push_back(&(*it)->object());
            }
        }
        // onDestroyCalled_ allows one OnDestroy for a behaviour queued both alone and with its
        // object. KillOwnedByRemoved later reads the same flag to find the routines to end.
        auto finish = [](Behaviour* b) {
            if (b->onDestroyCalled_) return;
            b->onDestroyCalled_ = true;
            b->destroyed_ = true;
            if (b->awoken_) b->OnDestroy();
        };
        // OnDestroy may destroy more (queued for the next pass) but never frees: the lists stay valid.
        for (SceneObject* o : trees) {
            for (std::size_t i = 0; i < o->behaviours_.size(); ++i) finish(o->behaviours_[i].get());
        }
        for (Behaviour* b : single) finish(b);
        // Routines and tweens of the removed end in one pass over each list, and only when one of the
        // removed has any (one scan per removed owner would make a large batch quadratic).
        bool anyRoutine = false, anyTween = false;
        for (SceneObject* o : trees) {
            o->removing_ = true;
            for (auto& b : o->behaviours_) {
                AnnounceRemoval(*b);
                anyRoutine = anyRoutine || b->routines_ > 0;
                Unlist(b.get());
            }
            anyTween = anyTween || o->tweens_ > 0;
        }
        for (Behaviour* b : single) {
            AnnounceRemoval(*b);
            anyRoutine = anyRoutine || b->routines_ > 0;
            Unlist(b);
        }
        if (anyRoutine) routines_.KillOwnedByRemoved();
        if (anyTween) tweens_.KillRemovedTargets();
        for (SceneSystem* s : endRemovers_) s->EndRemove();
        CompactBehaviours();
        // Where the object survives, erasing the unique_ptr frees the behaviour, so b is dead
        // afterwards. Where the object is doomed too, its tree frees the behaviour, in this pass
        // or, if an OnDestroy has just queued it, in the next.
        for (Behaviour* b : single) {
            SceneObject* o = b->object_;
            if (o->destroyed_) continue;  // removed with its tree below
            auto& list = o->behaviours_;
            list.erase(std::remove_if(list.begin(), list.end(), [b](const auto& p) { return p.get() == b; }),
                       list.end());
        }
        RemoveTrees(removeScratch_);
        removeScratch_.clear();
        trees.clear();
        single.clear();
    }
}

void Scene::RegisterBuilder(const std::string& name, Builder builder) {
    builders()[name] = std::move(builder);
}

// An unknown name is refused before anything is destroyed, so the present scene stays. Only roots
// are asked for keepAcrossLoads_: a child shares its root's fate. The flush runs first, so the old
// objects have had their OnDestroy before the builder starts.
void Scene::LoadNow(const std::string& name) {
    auto it = builders().find(name);
    if (it == builders().end()) {
        Log::Line("Scene '" + name + "' is not registered");
        return;
    }
    for (SceneObject* root : std::vector<SceneObject*>(roots_)) {
        if (!root->keepAcrossLoads_) Destroy(root);
    }
    FlushDestroyed();
    activeName_ = name;
    it->second(*this);
}

std::shared_ptr<SceneLoad> Scene::LoadInBackground(const std::string& name) {
    pendingLoad_ = std::make_shared<SceneLoad>();
    pendingLoad_->name = name;
    return pendingLoad_;
}

// Takes the request out first, so a load asked for by the builder itself stays pending for the
// next frame. isDone marks the request as handled, also when the name was not registered.
void Scene::RunPendingLoad() {
    if (!pendingLoad_) return;
    auto load = std::move(pendingLoad_);
    LoadNow(load->name);
    load->isDone = true;
}

// Uses the object's own scene, which need not be Scene::Current().
void Destroy(SceneObject* object) {
    if (object) object->scene().Destroy(object);
}
void Destroy(Behaviour* behaviour) {
    if (behaviour) behaviour->scene().Destroy(behaviour);
}

}  // namespace engine
