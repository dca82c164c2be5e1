// Templates of the things that chase, spill, burst and mark the ground.
#include "scene/templates/special_templates.h"

#include <utility>

#include "engine/gfx/gfx.h"
#include "rails/debris/SkidMarkEntity.h"
#include "rails/debris/destroyMe.h"
#include "rails/specials/CoinControl.h"
#include "rails/specials/CoinWagonControl.h"
#include "rails/specials/JuggernautBeacon.h"
#include "rails/specials/JuggernautScript.h"
#include "rails/wagon/WagonControl.h"
#include "scene/art/materials.h"
#include "scene/art/palette.h"
#include "scene/art/shapes.h"
#include "scene/templates/pieces.h"
#include "scene/templates/wagon_models.h"

namespace scene {

using engine::Color;
using engine::Vec3;

// Builds templates whose lambdas furnish an empty root each time one is spawned. What a lambda
// captures, such as meshes, shared materials and nested templates, is obtained once per template,
// while work inside its body is repeated for every spawn. The juggernaut and the coin wagon spawn
// a nested model under their root and hand its WagonControl to the component on the root. Both
// explosions come from one recipe of three bursts, and the skid mark puts two ground sprites under
// one component.
engine::Template JuggernautTemplate() {
    // The body's template is made once, with this one, not again for every juggernaut.
    auto build = [bodyTemplate = JuggernautBodyTemplate()](engine::SceneObject& root) {
        auto* jugg = root.Add<JuggernautScript>();
        AddBox(root, Vec3(0, 0.8f, 0), Vec3(1.6f, 1.4f, 2.2f), false);
        engine::SceneObject* body = root.scene().Spawn(bodyTemplate, &root.node());
        jugg->_body = body->Get<WagonControl>();
        // The body hangs straight under the root, so the root's own node is the one the shadow
        // watches. The spot reaches past the 1.6 by 2.2 collider by 0.4 on each side in x and 0.45
        // in z.
        GroundShadow(root, &root.node(), {2.4f, 3.1f});
        auto* smoke = root.CreateChild("Exhaust");
        smoke->node().SetLocalPosition(Vec3(0, 1.4f, -1.0f));
        // A pitch of -90 points a cone straight up, as in Burst, so -60 leaves the exhaust 30
        // degrees off vertical.
        smoke->node().SetLocalEulerAngles(Vec3(-60, 0, 0));
        auto* p = smoke->Add<engine::ParticleEmitter>();
        // At 14 puffs a second living at most 0.9 s, about 13 are alive at once.
        p->emissionRate = 14;
        p->startLifetime = {0.5f, 0.9f};
        p->startSpeed = {1.0f, 2.0f};
        p->startSize = {0.25f, 0.45f};
        p->endSizeFactor = 2.0f;
        p->colorOverLifetime =
            engine::Gradient({{palette::kSmoke, 0}, {palette::kSmoke, 1}}, {{0.7f, 0}, {0, 1}});
        p->material =
            Fresh("jugg smoke", Color::White(), engine::Blending::Alpha, engine::TexturePattern::Noise);

        // The beacon behind the bomb on the cabin roof, outside the body: it is not a piece and has no
        // collider, so the blast and the wreck are what they were.
        auto lampMaterial = Fresh("jugg beacon", palette::kJuggernautLamp);
        // This writes to the material itself, so it must not be one that other objects share, such
        // as the Solid white; the renderer and the flash component below both hold this same one.
        lampMaterial->unlit = true;
        auto* beacon =
            MeshChild(root, "Beacon", shapes::JuggernautBeacon(), lampMaterial, Vec3(0, 1.4f, -0.68f));
        auto* flash = beacon->Add<JuggernautBeacon>();
        flash->lamp = lampMaterial;
        auto* glowObject = beacon->CreateChild("Glow");
        // Relative to the beacon, so the glow's centre sits at 1.4 + 0.14 = 1.54 above the root.
        glowObject->node().SetLocalPosition(Vec3(0, 0.14f, 0));
        auto* glow = glowObject->Add<engine::SpriteRenderer>();
        glow->billboard = true;
        glow->soft = true;
        glow->size = {1.1f, 1.1f};
        glow->material = Fresh("jugg beacon glow", Color::White(), engine::Blending::Additive);
        flash->glow = glow;
    };
    // The name has to keep "BaseEnemy" in it, because the cart recognises a wagon by that text.
    return engine::Template("JuggernautBaseEnemy", std::move(build));
}

engine::Template CoinTemplate() {
    // Spawned all through a boost: the mesh and the material are looked up once.
    auto build = [mesh = shapes::Coin(), white = Solid(Color::White())](engine::SceneObject& root) {
        auto* coin = root.Add<CoinControl>();
        auto* model = MeshChild(root, "CoinModel", mesh, white, Vec3(0, 0.6f, 0));
        // The component gets the raised child's node, not the root's, which stays at ground
        // height.
        coin->coinModel = &model->node();
    };
    return engine::Template("Coin", std::move(build));
}

engine::Template CoinWagonTemplate() {
    auto build = [modelTemplate = CoinWagonModelTemplate()](engine::SceneObject& root) {
        engine::SceneObject* model = root.scene().Spawn(modelTemplate, &root.node());
        // the component looks for its model on creation, so add it once the model hangs under the root
        auto* cw = root.Add<CoinWagonControl>();
        cw->_thisWagon = model->Get<WagonControl>();
        GroundShadow(root, &root.node(), {1.9f, 2.3f});
    };
    return engine::Template("CoinWagon", std::move(build));
}

namespace {

// Makes a one-shot emitter: the rate is zero and looping is off, so the particles come from
// burstCount alone. Since maxParticles equals that count, the pool holds exactly one burst; raise
// both together.
engine::ParticleEmitter* Burst(engine::SceneObject& root, const char* name, int count,
                               engine::FloatRange speed, engine::FloatRange size, engine::FloatRange life,
                               engine::Gradient colors, engine::Blending blending, Vec3 gravity,
                               float endSize) {
    auto* o = root.CreateChild(name);
    o->node().SetLocalEulerAngles(Vec3(-90, 0, 0));  // cones point up
    auto* p = o->Add<engine::ParticleEmitter>();
    p->emissionRate = 0;
    p->burstCount = count;
    p->looping = false;
    p->duration = 0.1f;
    p->startSpeed = speed;
    p->startSize = size;
    p->startLifetime = life;
    p->endSizeFactor = endSize;
    p->coneAngle = 80;
    p->shapeRadius = 0.3f;
    p->gravity = gravity;
    p->drag = 1.5f;
    p->colorOverLifetime = std::move(colors);
    p->material = Fresh(name, Color::White(), blending, engine::TexturePattern::Noise);
    p->maxParticles = count;
    return p;
}

// Scale multiplies the particle counts, the speeds and the sizes of fire and smoke, but not spark
// size, gravity or lifetimes. Both numbers are captured by value because the lambda runs after
// this function has returned.
engine::Template Explosion(const char* name, float scale, float life) {
    return engine::Template(name, [scale, life](engine::SceneObject& root) {
        auto* d = root.Add<destroyMe>();
        // Life must outlast the slowest smoke, 1.4 s of lifetime plus the 0.1 s duration; the
        // small explosion's 1.6 s just covers it.
        d->deathtimer = life;
        const engine::Gradient fire(
            {{palette::kFireCore, 0}, {palette::kFire, 0.35f}, {Color(0.6f, 0.1f, 0.05f, 1), 1}},
            {{1, 0}, {0.9f, 0.5f}, {0, 1}});
        const engine::Gradient smoke({{palette::kSmoke, 0}, {palette::kSmoke, 1}}, {{0.8f, 0}, {0, 1}});
        // The cast drops the fraction: at scale 2.2, 26 gives 57.2 and so 57 particles. Positive y
        // gravity makes fire and smoke rise, while the sparks' -9 pulls them down.
        Burst(root, "Fire", static_cast<int>(26 * scale), {3 * scale, 7 * scale},
              {0.5f * scale, 0.9f * scale}, {0.35f, 0.7f}, fire, engine::Blending::Additive, Vec3(0, 2, 0),
              0.3f);
        Burst(root, "Smoke", static_cast<int>(16 * scale), {1 * scale, 3 * scale},
              {0.7f * scale, 1.2f * scale}, {0.8f, 1.4f}, smoke, engine::Blending::Alpha, Vec3(0, 1.5f, 0),
              2.2f);
        Burst(root, "Sparks", static_cast<int>(20 * scale), {6 * scale, 11 * scale}, {0.08f, 0.14f},
              {0.3f, 0.6f},
              engine::Gradient({{palette::kFireCore, 0}, {palette::kFire, 1}}, {{1, 0}, {0, 1}}),
              engine::Blending::Additive, Vec3(0, -9, 0), 0.5f);
    });
}

}  // namespace

engine::Template SmallExplosionTemplate() {
    return Explosion("SmallExplosion", 1.0f, 1.6f);
}
engine::Template LargeExplosionTemplate() {
    return Explosion("LargeExplosion", 2.2f, 2.2f);
}

engine::Template SkidMarkTemplate() {
    return engine::Template("SkidMark", [](engine::SceneObject& root) {
        auto* mark = root.Add<SkidMarkEntity>();
        mark->col = engine::Gradient({{Color(0.25f, 0.16f, 0.1f, 1), 0}, {Color(0.45f, 0.3f, 0.2f, 1), 1}},
                                     {{0.85f, 0}, {0.5f, 0.4f}, {0, 1}});
        // Requested once per mark and shared by both stripes, so a change to it shows on the two
        // together.
        const auto material = Fresh("skid", Color::White(), engine::Blending::Alpha);
        for (int i = 0; i < 2; ++i) {
            auto* o = root.CreateChild(i == 0 ? "Left" : "Right");
            // The stripes lie 1.0 apart, centred on the root, and are raised by 0.02 to clear the
            // surface at the root's height.
            o->node().SetLocalPosition(Vec3(i == 0 ? -0.5f : 0.5f, 0.02f, 0));
            o->node().SetLocalEulerAngles(Vec3(90, 0, 0));  // the quad lies on the ground
            auto* s = o->Add<engine::SpriteRenderer>();
            // Once the quad is laid flat its second size runs along z, so each stripe is 0.14 wide
            // and 0.6 long.
            s->size = {0.14f, 0.6f};
            s->material = material;
            (i == 0 ? mark->spr1 : mark->spr2) = s;
        }
    });
}

}  // namespace scene
