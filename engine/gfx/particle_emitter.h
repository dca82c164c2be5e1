// engine::ParticleEmitter: CPU particles simulated in scaled time (frozen at time scale 0) and drawn as
// camera-facing quads. Emits `emissionRate` particles per second while playing, `burstCount` at once on
// Play, and any number on Emit. Storage is reserved for maxParticles, so emitting never allocates.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/gradient.h"
#include "engine/core/pool_allocator.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer.h"

namespace engine {

struct FloatRange {
    float min = 1, max = 1;
};

enum class SimulationSpace { World, Local };

struct Particle {
    Vec3 position;  // world space (or the node's local space in Local simulation)
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float spin = 0;  // start angle of the quad, radians
};

class ParticleEmitter : public Renderer {
public:
    void Awake() override;
    void Start() override;  // plays when playOnAwake (after the creator has set the fields)
    // Copies the settings; the copy starts with no particles and plays on its own Start.
    Behaviour* CloneOnto(SceneObject& target) const override;

    float emissionRate = 10;  // particles per second of scaled time while playing
    int burstCount = 0;       // emitted at once by Play
    bool playOnAwake = true;
    bool looping = true;
    float duration = 1;  // seconds of emission when not looping
    FloatRange startLifetime{1, 1};
    FloatRange startSpeed{2, 2};
    FloatRange startSize{0.3f, 0.3f};
    float endSizeFactor = 1;     // size at the end of life as a multiple of the start size
    Gradient colorOverLifetime;  // sampled at age / lifetime, multiplied with startColor
    Color startColor = Color::White();
    Vec3 gravity{0, 0, 0};  // world acceleration, units / s^2
    float drag = 0;         // fraction of velocity lost per second
    float coneAngle = 20;   // degrees around the node's +z
    float shapeRadius = 0;  // emission disc radius around the node's origin
    SimulationSpace space = SimulationSpace::World;
    int maxParticles = 500;
    // Blending and pattern of the quads; without one they are soft additive dots.
    std::shared_ptr<Material> material;

    // Starts (or restarts) emitting from the beginning of its duration and emits the burst; particles
    // already alive live on, so a second puff overlaps the first.
    void Play();
    // Stops emitting; live particles finish their lives (or vanish with clear).
    void Stop(bool clear = false);
    void Emit(int count);
    void Clear();
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const PooledVector<Particle>& particles() const { return particles_; }

    // One step of dt seconds (the RenderWorld calls it with the scaled frame time).
    void Simulate(float dt);
    // Current colour and size of a live particle.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

private:
    void EmitOne();
    float RandomUnit();
    PooledVector<Particle> particles_;  // reused storage: every explosion spawns emitters
    float emitCarry_ = 0;
    float playTime_ = 0;
    bool playing_ = false;
    std::uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace engine
