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
// Drops the removed entries in one pass, keeping the order of the rest.
template <class T>
void ForgetRemoved(std::vector<T*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](T* p) { return p->isDestroyed(); }), list.end());
}
enum : std::uint8_t { kMeshList = 1, kSpriteList = 2, kLabelList = 4, kEmitterList = 8 };
}  // namespace

RenderWorld& RenderWorld::Of(Scene& scene) {
    if (auto* w = scene.GetSystem<RenderWorld>()) return *w;
    return *scene.AddSystem<RenderWorld>();
}

void RenderWorld::Add(Camera* c) {
    if (!c) return;
    Hold(*c);
    AddOnce(cameras_, c);
}

template <class T>
void RenderWorld::Append(std::vector<T*>& list, Order& order, std::uint8_t bit, Renderer* r, T* item) {
    if (!item) return;
    list.push_back(item);
    order.seq.push_back(r->renderSeq_);
    r->renderLists_ |= bit;
}

void RenderWorld::Add(Renderer* r) {
    if (!r || r->inRenderWorld_) return;
    r->inRenderWorld_ = true;
    r->renderSeq_ = nextSeq_++;
    Hold(*r);
    Append(meshes_, meshOrder_, kMeshList, r, ComponentCast<MeshRenderer>(r));
    Append(sprites_, spriteOrder_, kSpriteList, r, ComponentCast<SpriteRenderer>(r));
    Append(labels_, labelOrder_, kLabelList, r, ComponentCast<TextLabel3D>(r));
    Append(emitters_, emitterOrder_, kEmitterList, r, ComponentCast<ParticleEmitter>(r));
}

void RenderWorld::Simulate(Scene&) {
    const float dt = Time::deltaTime();
    if (dt <= 0 || !drawn_) return;
    for (ParticleEmitter* e : emitters_) {
        if (e->isActiveAndEnabled()) e->Simulate(dt);
    }
}

// The lists grow in order of the numbers and keep it, so each of the batch's numbers, sorted, is found after
// the one before (most often right after it: a removed tree's renderers sit together), and the runs
// between them move down in blocks. Only the lists of pointers and numbers are read, never a renderer, and
// the rest keep their order: the order things are drawn in.
template <class T>
void RenderWorld::CloseUp(std::vector<T*>& list, Order& order) {
    std::vector<std::uint64_t>& gone = order.removed;
    if (gone.empty()) return;
    // usually in order already: trees are announced in creation order
    if (!std::is_sorted(gone.begin(), gone.end())) std::sort(gone.begin(), gone.end());
    std::vector<std::uint64_t>& seq = order.seq;
    const std::size_t n = seq.size();
    std::size_t w = 0, r = 0;  // next place written, next entry read
    auto keepUpTo = [&](std::size_t end) {
        if (w != r) {
            std::copy(list.begin() + r, list.begin() + end, list.begin() + w);
            std::copy(seq.begin() + r, seq.begin() + end, seq.begin() + w);
        }
        w += end - r;
        r = end;
    };
    for (std::uint64_t s : gone) {
        std::size_t at = r;
        if (at >= n || seq[at] != s) {
            at = static_cast<std::size_t>(std::lower_bound(seq.begin() + r, seq.end(), s) - seq.begin());
        }
        if (at >= n || seq[at] != s) continue;  // not listed here
        keepUpTo(at);
        ++r;  // the removed entry itself
    }
    keepUpTo(n);
    list.resize(w);
    seq.resize(w);
    gone.clear();
}

// A removed renderer stays listed to the end of the batch; nothing draws in between.
void RenderWorld::OnRemove(Behaviour& b) {
    if (auto* r = ComponentCast<Renderer>(&b)) {
        if (!r->inRenderWorld_) return;
        r->inRenderWorld_ = false;
        const std::uint8_t lists = r->renderLists_;
        r->renderLists_ = 0;
        if (lists & kMeshList) meshOrder_.removed.push_back(r->renderSeq_);
        if (lists & kSpriteList) spriteOrder_.removed.push_back(r->renderSeq_);
        if (lists & kLabelList) labelOrder_.removed.push_back(r->renderSeq_);
        if (lists & kEmitterList) emitterOrder_.removed.push_back(r->renderSeq_);
    } else if (ComponentCast<Camera>(&b)) {
        camerasRemoved_ = true;
    }
}

void RenderWorld::EndRemove() {
    CloseUp(meshes_, meshOrder_);
    CloseUp(sprites_, spriteOrder_);
    CloseUp(labels_, labelOrder_);
    CloseUp(emitters_, emitterOrder_);
    if (camerasRemoved_) {
        camerasRemoved_ = false;
        ForgetRemoved(cameras_);
    }
}

}  // namespace engine
