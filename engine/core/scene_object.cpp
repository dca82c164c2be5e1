// Scene objects: active flags through the hierarchy, components, children and lookup by name or path.
#include "engine/core/scene_object.h"

#include "engine/core/scene.h"

namespace engine {

// Keeps a scene object's active state, behaviours and child lookup. A change of own flag moves a
// shared epoch, which makes each kept in-hierarchy answer stale until it is next asked for.
// Attaching and creating children both end in the scene, which must outlive this object's use of
// it.
SceneObject::SceneObject(Scene& scene, std::string_view name) : scene_(&scene), name_(name), node_(this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ReadActiveInHierarchy() const {
    const Node* parent = node_.parent();
    // Asks the parent through its own kept answer, so the climb stops at the first ancestor
    // already read in this epoch.
    activeInHierarchy_ = activeSelf_ && (!parent || parent->object().activeInHierarchy());
    activeEpoch_ = activationEpoch_;
    return activeInHierarchy_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    NoteActivationChange();
    if (!active) scene_->KillRoutinesUnder(*this);
}

void SceneObject::Attach(std::unique_ptr<Behaviour> b) {
    Behaviour* raw = b.get();
    raw->object_ = this;
    if (behaviours_.capacity() == 0) behaviours_.reserve(3);  // most objects carry one to three
    // The move empties b, hence the raw pointer taken above; the scene is told last, when object
    // and list are both set.
    behaviours_.push_back(std::move(b));
    node_.NoteStructureChange();
    scene_->RegisterBehaviour(raw);
}

SceneObject* SceneObject::CreateChild(std::string_view name) {
    return scene_->CreateObject(name, &node_);
}

SceneObject* SceneObject::FindChild(const std::string& nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    if (slash != std::string::npos) {
        SceneObject* head = FindChild(nameOrPath.substr(0, slash));
        return head ? head->FindChild(nameOrPath.substr(slash + 1)) : nullptr;
    }
    for (Node* c : node_.children()) {
        if (c->object().name() == nameOrPath) return &c->object();
    }
    // Deeper levels come second, so a direct child wins over a deeper object of the same name.
    for (Node* c : node_.children()) {
        if (SceneObject* deeper = c->object().FindChild(nameOrPath)) return deeper;
    }
    return nullptr;
}

}  // namespace engine
