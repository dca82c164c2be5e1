// Particle emission and CPU simulation.
#include "engine/gfx/particle_emitter.h"

#include "engine/core/scene_object.h"

#include <cmath>

#include "engine/core/node.h"
#include "engine/gfx/render_world.h"

namespace engine {
namespace {
// Emits particles and moves them on the CPU. Play, Emit and Simulate all create particles through
// EmitOne, which enforces the maxParticles cap and draws its random values from the emitter's own
// generator. Simulate first ages and moves the living, then emits by rate, so newborns start
// moving in the next step. ColorOf and SizeOf derive the current look from age over lifetime,
// leaving the stored particle unchanged.
constexpr float kPi = 3.14159265358979f;
float Pick(const FloatRange& r, float u) {
    return r.min + (r.max - r.min) * u;
}
}  // namespace

void ParticleEmitter::Awake() {
    Renderer::Awake();
    // Each emitter has its own sequence so that effects never disturb the game's one generator.
    rng_ ^= slot() * 0x85ebca6bu + generation() * 0xc2b2ae35u;
    // A xorshift generator never leaves zero, so every draw would be 0.
    if (rng_ == 0) rng_ = 1;
    particles_.reserve(static_cast<std::size_t>(maxParticles > 0 ? maxParticles : 0));
}

void ParticleEmitter::Start() {
    if (playOnAwake && !playing_) Play();
}

float ParticleEmitter::RandomUnit() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, as many as a float holds exactly, and maps them to 0 through 1, both
    // ends included.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777215.0f);
}

void ParticleEmitter::Play() {
    playing_ = true;
    playTime_ = 0;
    emitCarry_ = 0;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    emitCarry_ = 0;
    if (clear) Clear();
}

void ParticleEmitter::Clear() {
    particles_.clear();
}

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleEmitter::EmitOne() {
    if (maxParticles <= 0 || static_cast<int>(particles_.size()) >= maxParticles) return;
    // maxParticles may have been raised since Awake reserved the storage.
    if (particles_.capacity() < static_cast<std::size_t>(maxParticles)) {
        particles_.reserve(static_cast<std::size_t>(maxParticles));
    }
    Particle p;
    // Direction inside the cone around +z, uniform over the cap's solid angle.
    const float cosMax = std::cos(glm::radians(std::fmax(0.0f, std::fmin(coneAngle, 180.0f))));
    // Equal steps in z cover equal areas of a sphere, so a uniform cosine spreads directions
    // evenly; a uniform angle would crowd them around the axis. At 180 degrees cz spans 1 to -1,
    // the whole sphere.
    const float cz = 1 - RandomUnit() * (1 - cosMax);
    const float sz = std::sqrt(std::fmax(0.0f, 1 - cz * cz));
    const float phi = RandomUnit() * 2 * kPi;
    Vec3 dir(std::cos(phi) * sz, std::sin(phi) * sz, cz);
    // The square root evens out the density over the disc; without it particles would gather at
    // the centre.
    const float r = shapeRadius * std::sqrt(RandomUnit());
    const float phi2 = RandomUnit() * 2 * kPi;
    Vec3 offset(std::cos(phi2) * r, std::sin(phi2) * r, 0);
    const float speed = Pick(startSpeed, RandomUnit());
    if (space == SimulationSpace::World) {
        const Node& n = node();
        const Quat q = n.rotation();
        // World particles take the node's pose at birth only and stay behind when it moves. Scale
        // affects the offset, not the speed.
        p.position = n.position() + q * (offset * n.lossyScale());
        p.velocity = q * dir * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    // The floor keeps age / lifetime finite.
    p.lifetime = std::fmax(1e-3f, Pick(startLifetime, RandomUnit()));
    p.size = Pick(startSize, RandomUnit());
    p.spin = RandomUnit() * 2 * kPi;
    particles_.push_back(p);
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move the living; a dead particle takes the last one's place (order does not matter).
    const float keep = std::fmax(0.0f, 1 - drag * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, so the particle moved in here still gets its own step this
            // frame.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // The clamp on keep lets strong drag stop a particle but not reverse it: drag 2 at dt 0.1
        // keeps 0.8, drag 20 keeps 0.
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    if (!looping && playTime_ >= duration) {
        playing_ = false;
        return;
    }
    playTime_ += dt;
    // Carries fractions between steps: rate 10 at dt 0.016 adds 0.16, so the seventh step reaches
    // 1.12, emits one and keeps 0.12.
    emitCarry_ += std::fmax(0.0f, emissionRate) * dt;
    // A hair of tolerance so that rate x time lands on whole counts despite float sums.
    const int n = static_cast<int>(std::floor(emitCarry_ + 1e-4f));
    if (n > 0) {
        emitCarry_ -= static_cast<float>(n);
        // The tolerance can round 0.99995 up to 1, which would leave a slightly negative carry.
        if (emitCarry_ < 0) emitCarry_ = 0;
        Emit(n);
    }
}

Color ParticleEmitter::ColorOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
    const Color g = colorOverLifetime.Evaluate(t);
    return {g.r * startColor.r, g.g * startColor.g, g.b * startColor.b, g.a * startColor.a};
}

float ParticleEmitter::SizeOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
    // Linear over life: size 0.3 with factor 2 is 0.45 at half life.
    return p.size * (1 + (endSizeFactor - 1) * t);
}

// A setting added to the class must be copied here too; particles, play state and generator are
// left out on purpose.
Behaviour* ParticleEmitter::CloneOnto(SceneObject& target) const {
    auto* c = target.Add<ParticleEmitter>();
    CopyRendererTo(*c);
    c->emissionRate = emissionRate;
    c->burstCount = burstCount;
    c->playOnAwake = playOnAwake;
    c->looping = looping;
    c->duration = duration;
    c->startLifetime = startLifetime;
    c->startSpeed = startSpeed;
    c->startSize = startSize;
    c->endSizeFactor = endSizeFactor;
    c->colorOverLifetime = colorOverLifetime;
    c->startColor = startColor;
    c->gravity = gravity;
    c->drag = drag;
    c->coneAngle = coneAngle;
    c->shapeRadius = shapeRadius;
    c->space = space;
    c->maxParticles = maxParticles;
    c->material = material;
    return c;
}

}  // namespace engine
