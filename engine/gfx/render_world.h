// engine::RenderWorld: the scene system that knows every renderer and camera of a scene and the scene's
// RenderSettings. It steps particles in step 7 (scaled time) and is what a backend draws from; it never
// touches a GPU, so it runs headless.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/gfx/render_settings.h"

namespace engine {

class Scene;
class Camera;
class MeshRenderer;
class SpriteRenderer;
class TextLabel3D;
class ParticleEmitter;

class RenderWorld : public SceneSystem {
public:
    // The scene's render world, added on first use.
    static RenderWorld& Of(Scene& scene);

    RenderSettings settings;

    // Called by the components' Awake; adding twice is harmless.
    void Add(Camera* c);
    void Add(class Renderer* r);

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
    const std::vector<SpriteRenderer*>& sprites() const { return sprites_; }
    const std::vector<TextLabel3D*>& labels() const { return labels_; }
    const std::vector<ParticleEmitter*>& emitters() const { return emitters_; }

    // Only a backend reads particles (nothing in play does): a scene that is never drawn, as in a headless
    // run, leaves them unstepped. On by default; what a window draws is always stepped.
    void SetDrawn(bool drawn) { drawn_ = drawn; }
    bool drawn() const { return drawn_; }

    void Simulate(Scene& scene) override;
    // Hears only of the renderers and cameras it holds; a removed renderer's entries are found by their
    // order numbers at the end of the batch, without reading any other renderer.
    static constexpr bool kRemovesOnlyHeld = true;
    void OnRemove(Behaviour& b) override;
    void EndRemove() override;

private:
    // For each list of renderers: the order number of each entry, and the numbers of the entries removed in
    // the batch being removed now.
    struct Order {
        std::vector<std::uint64_t> seq;
        std::vector<std::uint64_t> removed;
    };
    template <class T>
    void Append(std::vector<T*>& list, Order& order, std::uint8_t bit, class Renderer* r, T* item);
    template <class T>
    static void CloseUp(std::vector<T*>& list, Order& order);

    bool drawn_ = true;
    bool camerasRemoved_ = false;  // a camera is in the batch being removed
    std::uint64_t nextSeq_ = 1;
    Order meshOrder_, spriteOrder_, labelOrder_, emitterOrder_;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<TextLabel3D*> labels_;
    std::vector<ParticleEmitter*> emitters_;
};

}  // namespace engine
