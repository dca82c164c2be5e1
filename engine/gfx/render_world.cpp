// RenderWorld: registration lists, particle stepping in scaled time, forgetting removed components.
#include "engine/gfx/render_world.h"

#include <algorithm>

#include "engine/core/scene.h"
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
void Forget(std::vector<T*>& list, const Behaviour* item) {
    list.erase(std::remove_if(list.begin(), list.end(), [item](T* p) { return p == item; }), list.end());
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
    if (auto* m = dynamic_cast<MeshRenderer*>(r)) AddOnce(meshes_, m);
    if (auto* s = dynamic_cast<SpriteRenderer*>(r)) AddOnce(sprites_, s);
    if (auto* t = dynamic_cast<TextLabel3D*>(r)) AddOnce(labels_, t);
    if (auto* e = dynamic_cast<ParticleEmitter*>(r)) AddOnce(emitters_, e);
}

void RenderWorld::Simulate(Scene&) {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    for (ParticleEmitter* e : emitters_) {
        if (e->isActiveAndEnabled()) e->Simulate(dt);
    }
}

void RenderWorld::OnRemove(Behaviour& b) {
    const Behaviour* p = &b;
    Forget(cameras_, p);
    Forget(meshes_, p);
    Forget(sprites_, p);
    Forget(labels_, p);
    Forget(emitters_, p);
}

}  // namespace engine
