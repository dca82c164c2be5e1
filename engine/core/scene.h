// engine::Scene: owns every scene object and runs one whole frame in the documented order:
//  1 platform events (the dispatch queue, queued focus changes)  2 time  3 physics  4 pointer and focus
//  dispatch  5 Start  6 Update  7 routines and tweens, visual simulation  8 render  9 end-of-frame routines
//  10 deferred destruction (OnDestroy, then removal), then a pending scene load, then a requested memory
//  collection.
// Scenes are built by name from registered builders; a background load swaps the new scene in at the end
// of a frame and keeps the objects marked KeepAcrossLoads.
#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/scene_system.h"
#include "engine/core/template.h"
#include "engine/core/tween.h"

namespace engine {

class SceneObject;
class Behaviour;
class Node;
class SceneSystem;

// Progress of a background scene load.
struct SceneLoad {
    std::string name;
    bool isDone = false;
};

class Scene {
public:
    using Builder = std::function<void(Scene&)>;

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- objects ---
    SceneObject* CreateObject(std::string_view name, Node* parent = nullptr);
    SceneObject* Spawn(const Template& t, Node* parent = nullptr);
    // Spawns with the root placed at a world position and rotation before any Awake runs.
    SceneObject* Spawn(const Template& t, const Vec3& position, const Quat& rotation, Node* parent = nullptr);
    // A copy of an existing object tree: names, placement, active flags and every component that can copy
    // itself (Behaviour::CloneOnto). Awake of the copies runs once the whole copy is built.
    SceneObject* Instantiate(const SceneObject& original, Node* parent = nullptr);
    // Deferred: the object and its children are removed at the end of the frame. Twice is harmless.
    void Destroy(SceneObject* object);
    void Destroy(Behaviour* behaviour);
    // First active object with this name, searching roots then their descendants; nullptr if none.
    SceneObject* Find(const std::string& name) const;
    const std::vector<SceneObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }
    // Room for this many objects alive at once (and their behaviours), made now, at load: the object list,
    // the Ref slot table and the frame's lists never grow below it. More still fit, by growing.
    void Reserve(std::size_t objects);
    bool IsSpawning() const { return spawnDepth_ > 0; }

    // Builds several objects as one spawn: the Awake of every component added while the batch lives runs
    // when it ends, once everything is wired (how the scenes themselves are built).
    class Batch {
    public:
        explicit Batch(Scene& scene) : scene_(scene), mark_(scene.awakePending_.size()) {
            ++scene_.spawnDepth_;
        }
        ~Batch() {
            --scene_.spawnDepth_;
            scene_.AwakePending(mark_);
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Scene& scene_;
        std::size_t mark_;
    };

    // --- frames ---
    // One whole frame with this much real time passed (the scene clamps and scales it).
    void Frame(float unscaledDeltaTime);
    // App focus change, delivered to behaviours in step 4 of the next frame.
    void QueueFocus(bool focused);
    void RequestQuit() { quitRequested_ = true; }
    // A full memory collection (engine::Memory::Collect) at the end of this frame, after its destruction.
    void RequestMemoryCollection() { collectionRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- systems ---
    // Components look their system up as they wake (every spawned renderer and collider): a scan of the
    // few systems by type identity, with no comparison of type names.
    template <class T>
    T* GetSystem() const {
        const std::type_info* type = &typeid(T);
        for (const auto& [t, system] : systemTypes_) {
            if (t == type) return static_cast<T*>(system);
        }
        auto it = systems_.find(std::type_index(*type));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // One system per type: a second call for a type already added makes nothing (its arguments are not
    // used), logs it and returns the first, so the frame never runs a system that was replaced and freed.
    template <class T, class... Args>
    T* AddSystem(Args&&... args) {
        if (auto it = systems_.find(std::type_index(typeid(T))); it != systems_.end()) {
            ReportSystemAddedTwice(typeid(T));
            return static_cast<T*>(it->second.get());
        }
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        systemOrder_.push_back(raw);
        systems_[std::type_index(typeid(T))] = std::move(owned);
        systemTypes_.emplace_back(&typeid(T), raw);
        // Only the systems that have removal hooks are called at removal.
        using RemoveHook = void (SceneSystem::*)(Behaviour&);
        using EndHook = void (SceneSystem::*)();
        if constexpr (!std::is_same_v<decltype(&T::OnRemove), RemoveHook>) {
            if (T::kRemovesOnlyHeld && nextHoldBit_ != 0) {
                raw->holdBit_ = nextHoldBit_;
                nextHoldBit_ = static_cast<std::uint8_t>(nextHoldBit_ << 1);
            } else {
                hearsEveryRemoval_ = true;
            }
            removers_.push_back(raw);
        }
        if constexpr (!std::is_same_v<decltype(&T::EndRemove), EndHook>) endRemovers_.push_back(raw);
        return raw;
    }

    // --- routines and tweens ---
    RoutineScheduler& routines() { return routines_; }
    TweenRunner& tweens() { return tweens_; }

    // --- named scenes ---
    static void RegisterBuilder(const std::string& name, Builder builder);
    // Destroys every object not kept across loads, then builds the named scene, now.
    void LoadNow(const std::string& name);
    // Builds the named scene at the end of this frame; the returned progress reads done from then on.
    std::shared_ptr<SceneLoad> LoadInBackground(const std::string& name);
    const std::string& activeSceneName() const { return activeName_; }

    // The scene whose frame is running (or the last created); for code that has no object at hand.
    static Scene* Current();

    // Internal to the core: behaviour registration and removal.
    void RegisterBehaviour(Behaviour* b);
    void KillRoutinesUnder(SceneObject& object);
    void ReparentRoot(SceneObject* object, bool wasRoot, bool isRoot);

private:
    static void ReportSystemAddedTwice(const std::type_info& type);
    friend class SceneObject;
    SceneObject* SpawnPlaced(const Template& t, const Vec3* position, const Quat* rotation, Node* parent);
    void AwakePending(std::size_t from);
    void RunStarts();
    void RunUpdates();
    void DispatchFocus();
    void FlushDestroyed();
    void RemoveTrees(const std::vector<SceneObject*>& trees);
    void FreeTree(SceneObject* object);
    void Unlist(Behaviour* b);
    void AnnounceRemoval(Behaviour& b);
    void CompactBehaviours();
    void RunPendingLoad();

    std::vector<std::unique_ptr<SceneObject>> objects_;  // owning, unordered
    std::vector<SceneObject*> roots_;
    // Creation order. A removed behaviour leaves an empty entry behind (each knows its own place), and a
    // list is closed up only once half of it is empty: removing a few rails must not move thousands of
    // entries in every frame that destroys something.
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> updaters_;  // the ones with an Update
    std::size_t behaviourHoles_ = 0, updaterHoles_ = 0;
    std::vector<Behaviour*> needStart_;  // created and not yet started
    std::vector<Behaviour*> startScratch_;
    std::vector<Behaviour*> awakePending_;  // added during a spawn
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Behaviour*> destroyBehaviourQueue_;
    std::vector<SceneObject*> removeScratch_;  // scratch lists of FlushDestroyed, kept to reuse their storage
    std::vector<Behaviour*> singleScratch_;
    std::vector<SceneObject*> treeScratch_;
    std::vector<SceneObject*> stackScratch_;
    std::vector<Node*> parentScratch_;
    std::map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    std::vector<std::pair<const std::type_info*, SceneSystem*>> systemTypes_;
    std::vector<SceneSystem*> removers_;     // systems with an OnRemove, in the order they were added
    std::vector<SceneSystem*> endRemovers_;  // systems with an EndRemove
    bool hearsEveryRemoval_ = false;         // one of removers_ hears of behaviours it did not Hold
    std::uint8_t nextHoldBit_ = 1;
    std::vector<bool> focusQueue_;
    RoutineScheduler routines_;
    TweenRunner tweens_;
    std::shared_ptr<SceneLoad> pendingLoad_;
    std::string activeName_;
    int spawnDepth_ = 0;
    bool quitRequested_ = false;
    bool collectionRequested_ = false;
    bool behavioursDirty_ = false;
};

// Shorthands for game code.
void Destroy(SceneObject* object);
void Destroy(Behaviour* behaviour);

}  // namespace engine
