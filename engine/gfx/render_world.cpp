// RenderWorld: registration lists, particle stepping in scaled time, forgetting removed components.
#include "engine/gfx/render_world.h"

#include <algorithm>

#include "engine/core/component_cast.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_emitter.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_label_3d.h"

namespace engine {
namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void Append(std::vector<T*>& list, T* item) {
    if (item) list.push_back(item);
}
// Drops the removed entries in one pass, keeping the order of the rest (the order things are drawn in).
template <class T>
void ForgetRemoved(std::vector<T*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](T* p) { return p->isDestroyed(); }), list.end());
}
}  // namespace

RenderWorld& RenderWorld::Of(Scene& scene) {
    if (auto* w = scene.GetSystem<RenderWorld>()) return *w;
    return *scene.AddSystem<RenderWorld>();
}

void RenderWorld::Add(Camera* c) {
    AddOnce(cameras_, c);
}

void RenderWorld::Add(Renderer* r) {
    if (!r || r->inRenderWorld_) return;
    r->inRenderWorld_ = true;
    Append(meshes_, ComponentCast<MeshRenderer>(r));
    Append(sprites_, ComponentCast<SpriteRenderer>(r));
    Append(labels_, ComponentCast<TextLabel3D>(r));
    Append(emitters_, ComponentCast<ParticleEmitter>(r));
}

void RenderWorld::Simulate(Scene&) {
    const float dt = Time::deltaTime();
    if (dt <= 0 || !drawn_) return;
    for (ParticleEmitter* e : emitters_) {
        if (e->isActiveAndEnabled()) e->Simulate(dt);
    }
}

// A removed behaviour is marked destroyed from its OnDestroy until it is freed, and nothing draws in
// between: the lists are compacted once the whole batch has been announced.
void RenderWorld::OnRemove(Behaviour& b) {
    if (!removed_ && (ComponentCast<Renderer>(&b) || ComponentCast<Camera>(&b))) removed_ = true;
}

void RenderWorld::EndRemove() {
    if (!removed_) return;
    removed_ = false;
    ForgetRemoved(cameras_);
    ForgetRemoved(meshes_);
    ForgetRemoved(sprites_);
    ForgetRemoved(labels_);
    ForgetRemoved(emitters_);
}

}  // namespace engine
