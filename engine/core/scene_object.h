// engine::SceneObject: a named object in a scene with its Node, own and in-hierarchy active flags and its
// behaviours. Children are created through the scene; destruction is deferred to the end of the frame.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component_cast.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/pool_allocator.h"

namespace engine {

class Scene;

class SceneObject : public Object {
public:
    // The name is copied in place: a spawn names its pieces from constants, with no string built per child.
    SceneObject(Scene& scene, std::string_view name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Node& node() { return node_; }
    const Node& node() const { return node_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Asked of every updating behaviour and every collider each frame: the answer is kept until any
    // object anywhere changes its own flag or its parent, and is read from the parent's kept answer.
    bool activeInHierarchy() const {
        return activeEpoch_ == activationEpoch_ ? activeInHierarchy_ : ReadActiveInHierarchy();
    }
    // Deactivating ends the routines of every behaviour in this subtree for good.
    void SetActive(bool active);
    // Some object's own active flag or parent changed: every kept answer is read again.
    static void NoteActivationChange() { ++activationEpoch_; }
    // Changes whenever some object's own active flag or parent does.
    static std::uint64_t activationEpoch() { return activationEpoch_; }

    bool isDestroyed() const { return destroyed_; }
    // Survives scene loads (roots only; a child follows its root).
    void KeepAcrossLoads() { keepAcrossLoads_ = true; }
    bool keptAcrossLoads() const { return keepAcrossLoads_; }

    // Adds a component. Outside a spawn its Awake runs at once; inside one, once the tree is wired.
    template <class T, class... Args>
    T* Add(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->wantsUpdate_ = !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
        raw->wantsStart_ = !std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>;
        Attach(std::move(owned));
        return raw;
    }
    // First live component of type T (or derived), or nullptr.
    template <class T>
    T* Get() const {
        for (const auto& b : behaviours_) {
            if (b->isDestroyed()) continue;
            if (auto* t = ComponentCast<T>(b.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetInChildren(bool includeInactive = true) const;
    template <class T>
    void GetAllInChildren(std::vector<T*>& out, bool includeInactive = true) const;
    const PooledVector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // A new child object (its Awake rules follow Add).
    SceneObject* CreateChild(std::string_view name);
    // Descendant by name, or by a path "A/B" of direct children; nullptr if none.
    SceneObject* FindChild(const std::string& nameOrPath) const;

private:
    friend class Scene;
    friend class TweenRunner;
    void Attach(std::unique_ptr<Behaviour> b);

    Scene* scene_;
    std::string name_;
    Node node_;
    PooledVector<std::unique_ptr<Behaviour>> behaviours_;
    bool ReadActiveInHierarchy() const;
    bool activeSelf_ = true;
    mutable bool activeInHierarchy_ = true;
    mutable std::uint64_t activeEpoch_ = 0;  // the epoch activeInHierarchy_ was read in (0: never)
    static inline std::uint64_t activationEpoch_ = 1;
    bool destroyed_ = false;
    bool keepAcrossLoads_ = false;
    bool removing_ = false;     // in the batch being removed now
    std::uint32_t tweens_ = 0;  // tweens on this object not known to have ended
    std::size_t sceneIndex_ = 0;
};

// Asked for millions of times a run: in line wherever a component's object is known.
inline Node& Behaviour::node() const {
    return object_->node();
}
inline bool Behaviour::isActiveAndEnabled() const {
    return enabled && object_ && object_->activeInHierarchy();
}

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Node* c : node_.children()) {
        if (T* t = c->object().GetInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& b : behaviours_) {
        if (b->isDestroyed()) continue;
        if (auto* t = ComponentCast<T>(b.get())) out.push_back(t);
    }
    for (Node* c : node_.children()) c->object().GetAllInChildren<T>(out, includeInactive);
}

}  // namespace engine
