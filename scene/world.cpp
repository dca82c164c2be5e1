// Wiring of every world controller, in the order their Awake expects: data first (the saved record and
// the pattern table), then the stage, the cart, the camera rig and the services.
#include "scene/world.h"

#include "data/DataControl.h"
#include "engine/audio/audio_source.h"
#include "engine/gfx/gfx.h"
#include "engine/physics/box_collider.h"
#include "player/CameraControl.h"
#include "player/PlayerControl.h"
#include "rails/debris/SkidMarkControl.h"
#include "run/StageControl.h"
#include "scene/art/materials.h"
#include "scene/art/palette.h"
#include "scene/art/shapes.h"
#include "scene/audio/SoundCues.h"
#include "scene/audio/sounds.h"
#include "scene/templates/pieces.h"
#include "scene/templates/rail_templates.h"
#include "scene/templates/special_templates.h"
#include "scene/templates/wagon_models.h"
#include "services/SocialControl.h"
#include "services/SoundControl.h"

namespace scene {
namespace {

using engine::Color;
using engine::Vec3;

// Sets the scene-wide light, fog and sky on the scene's RenderWorld settings. Distances here
// depend on the stage length in world.h and on the camera offsets in BuildCameraRig, so change
// them together.
void BuildLighting(engine::Scene& scene) {
    auto& s = engine::RenderWorld::Of(scene).settings;
    // The three components have a length of about 1.02, so they are normalised to give a unit
    // direction.
    s.lightDirection = glm::normalize(Vec3(-0.45f, -0.85f, 0.35f));
    s.lightColor = Color(1.0f, 0.95f, 0.85f, 1);
    s.lightIntensity = 0.9f;
    s.ambientColor = Color(0.50f, 0.47f, 0.52f, 1);
    s.fog = true;
    s.fogColor = palette::kFog;
    // The in-game camera stands at z -2.6 - 6.44 = -9.04, so an object appearing at kStageStartZ
    // (56) is about 65 away, beyond fogEnd. Moving the start closer or the fog further out would
    // let rails and coins pop into view.
    s.fogStart = 26;
    s.fogEnd = 58;
    s.skyTopColor = palette::kSky;
    // Same colour as the fog, so fully fogged geometry merges with the horizon instead of standing
    // out as a silhouette.
    s.skyHorizonColor = palette::kFog;
}

void BuildGround(engine::Scene& scene) {
    auto* plane = scene.CreateObject("Plane");
    auto* r = plane->Add<engine::MeshRenderer>();
    r->mesh = shapes::Ground();
    r->materials = {Solid(Color::White())};
    // Centred at y -0.5 with a height of 1, the box has its top face at y 0, level with the origin
    // the cart stands on. Its 240 length covers z -120 to 120, well past both ends of the stage.
    AddBox(*plane, Vec3(0, -0.5f, 0), Vec3(120, 1, 240), false);
}

// Builds the streaks seen during a boost. The emission rate is 0, so nothing streams until the
// rate is raised through the returned pointer, which BuildStage stores in boostpps.
engine::ParticleEmitter* SpeedLines(engine::SceneObject& parent) {
    auto* o = parent.CreateChild("BoostParticles");
    o->node().SetLocalPosition(Vec3(0, 1.5f, 18));
    o->node().SetLocalEulerAngles(Vec3(0, 180, 0));  // streaming toward the camera
    auto* p = o->Add<engine::ParticleEmitter>();
    p->emissionRate = 0;
    // Speed times lifetime gives the reach: from z 18 the shortest streak covers 30 * 0.5 = 15
    // units and the longest 45 * 0.8 = 36, which carries it past the in-game camera at z -9.04.
    p->startSpeed = {30, 45};
    p->startLifetime = {0.5f, 0.8f};
    p->startSize = {0.08f, 0.16f};
    p->coneAngle = 5;
    p->shapeRadius = 6;
    // Colour keys come first, then alpha keys, each as value and time: alpha climbs from 0 to 0.9
    // in the first fifth of the life and fades back to 0, so streaks neither pop in nor cut off.
    p->colorOverLifetime =
        engine::Gradient({{Color::White(), 0}, {palette::kBooster, 1}}, {{0, 0}, {0.9f, 0.2f}, {0, 1}});
    p->material = Fresh("speed lines", Color::White(), engine::Blending::Additive);
    p->maxParticles = 200;
    return p;
}

struct StageParts {
    engine::Node* stageEnds = nullptr;
};

void BuildData(engine::Scene& scene) {
    auto* data = scene.CreateObject("Data")->Add<DataControl>();
    // SkinTemplates fills the list in index order, so a position in this list is also the skin
    // number SkinPieces takes.
    data->wagonModelPrefabList = SkinTemplates();
}

// Creates the stage's marker nodes, its parents for spawned objects and the templates StageControl
// spawns from. The stage object stays at the origin, so the local z values given to its children
// are world z values too.
void BuildStage(engine::Scene& scene) {
    auto* stageObject = scene.CreateObject("Stage");
    auto* stage = stageObject->Add<StageControl>();
    auto* starts = stageObject->CreateChild("StageStarts");
    starts->node().SetLocalPosition(Vec3(0, 0, kStageStartZ));
    auto* ends = stageObject->CreateChild("StageEnds");
    ends->node().SetLocalPosition(Vec3(0, 0, kStageEndZ));
    stage->stageStarts = &starts->node();
    stage->stageEnds = &ends->node();
    stage->railParent = &stageObject->CreateChild("Rails")->node();
    stage->wreckageParent = &stageObject->CreateChild("Wreckage")->node();
    auto* track = stageObject->CreateChild("Track");
    stage->railForPlayerParent = &track->node();
    auto* first = MeshChild(*track, "TrackPiece", shapes::TrackPiece(), Solid(Color::White()),
                            Vec3(0, 0, kFirstTrackPieceZ));
    // The list starts with this one piece, already placed in the scene rather than made from a
    // template.
    stage->playerRailRoad = {&first->node()};
    stage->boostpps = SpeedLines(*stageObject);

    stage->railPrefab = RailTemplate();
    stage->enemyPrefab = WagonSlotTemplate();
    stage->juggernaut = JuggernautTemplate();
    stage->coinPrefab = CoinTemplate();
    stage->coinWagonPrefab = CoinWagonTemplate();
    stage->smallExplosionPrefab = SmallExplosionTemplate();
    // Reads the field assigned just above, so it must stay after that line.
    stage->explosionPrefab = stage->smallExplosionPrefab;
    stage->largeExplosionPrefab = LargeExplosionTemplate();
    // The alpha of 0 keeps the shimmer invisible until the alpha is raised on this material, which
    // the stage holds.
    auto shimmer = Fresh("invincible shimmer", Color(1, 1, 1, 0), engine::Blending::Additive,
                         engine::TexturePattern::Stripes);
    shimmer->mainTextureScale = {1, 1.5f};  // a few broad bands on each face of the cart
    stage->timedInvinceMat = shimmer;
}

engine::ParticleEmitter* Emitter(engine::SceneObject& parent, const char* name, const Vec3& pos,
                                 const Vec3& euler) {
    auto* o = parent.CreateChild(name);
    o->node().SetLocalPosition(pos);
    o->node().SetLocalEulerAngles(euler);
    return o->Add<engine::ParticleEmitter>();
}

void BuildPlayer(engine::Scene& scene) {
    auto* cart = scene.CreateObject("Player");
    auto* player = cart->Add<PlayerControl>();
    // The trigger spans y 0.25 to 1.15 and z -0.55 to 0.65, slightly smaller than the solid guard
    // block in width and length.
    AddBox(*cart, Vec3(0, 0.7f, 0.05f), Vec3(0.9f, 0.9f, 1.2f), true);
    // One solid block round the tub and the room under it between the wheels: flying pieces of wagons bounce
    // off the cart or rest on it instead of passing through. Without a body it is kinematic, so it pairs
    // with debris only (never with wagons, the juggernaut or the ground), and on the cart's own object it
    // never touches the cart's trigger beside it.
    player->debrisGuard = AddBox(*cart, Vec3(0, 0.56f, 0.02f), Vec3(1.1f, 1.0f, 1.46f), false);
    player->playerModelSlot = &cart->CreateChild("PlayerModelSlot")->node();
    // The shadow is given the model slot as well as the cart, so the slot has to exist first.
    GroundShadow(*cart, player->playerModelSlot, {1.9f, 2.3f});
    auto* target = cart->CreateChild("CameraTarget");
    target->node().SetLocalPosition(Vec3(0, 0.0f, 3.0f));
    player->cameraTarget = &target->node();

    // Sits at the cart's back and is turned round so the flame blows backwards. As with the speed
    // lines, a rate of 0 keeps it quiet until a boost raises it.
    auto* boost = Emitter(*cart, "BoostParticle", Vec3(0, 0.75f, -0.75f), Vec3(0, 180, 0));
    boost->emissionRate = 0;
    boost->startSpeed = {4, 7};
    boost->startLifetime = {0.25f, 0.45f};
    boost->startSize = {0.2f, 0.35f};
    boost->endSizeFactor = 0.2f;
    boost->coneAngle = 12;
    boost->colorOverLifetime = engine::Gradient(
        {{palette::kFireCore, 0}, {palette::kBooster, 0.4f}, {Color(0.2f, 0.3f, 1, 1), 1}}, {{1, 0}, {0, 1}});
    boost->material = Fresh("boost particle", Color::White(), engine::Blending::Additive);
    player->boostParticle = boost;

    // The player keeps the material, not the flame object: the mesh is there from the start and
    // its visibility is driven by this colour's alpha, which begins at 0.
    auto flame =
        Fresh("booster flame", Color(palette::kBooster.r, palette::kBooster.g, palette::kBooster.b, 0),
              engine::Blending::Additive, engine::TexturePattern::Flame);
    MeshChild(*cart, "Booster", shapes::BoosterFlame(), flame, Vec3(0, 0.75f, -0.7f));
    player->playerBooster = flame;
    auto* cap =
        MeshChild(*cart, "BoosterCap", shapes::BoosterCap(), Solid(Color::White()), Vec3(0, 0.75f, -0.68f));
    // Scale 0 hides the cap without deactivating it; it shows once its node is scaled up.
    cap->node().SetLocalScale(Vec3(0));
    player->playerBoosterCap = &cap->node();

    // A one-shot puff: with no steady rate, no looping and no play on awake, each play gives a
    // single burst of 18 particles. They double in size while fading, unlike the boost flame's,
    // which shrink to a fifth.
    auto* puff = Emitter(*cart, "BoostEnd", Vec3(0, 0.75f, -0.9f), Vec3(0, 180, 0));
    puff->emissionRate = 0;
    puff->burstCount = 18;
    puff->playOnAwake = false;
    puff->looping = false;
    puff->startSpeed = {1, 3};
    puff->startLifetime = {0.4f, 0.8f};
    puff->startSize = {0.3f, 0.5f};
    puff->endSizeFactor = 2;
    puff->coneAngle = 60;
    puff->colorOverLifetime =
        engine::Gradient({{Color(0.9f, 0.9f, 1, 1), 0}, {palette::kSmoke, 1}}, {{0.8f, 0}, {0, 1}});
    puff->material =
        Fresh("boost puff", Color::White(), engine::Blending::Alpha, engine::TexturePattern::Noise);
    player->boostEndpt = puff;
}

// Splits the camera's offset over nested nodes, Surface, Height and Z, so each part can be moved
// by itself; the camera's place is their sum. In game that is (0, 3.8, -9.04), zoomed out (2, 7.5,
// -13.6). Both stay in front of kStageEndZ (-16), so objects leave the stage behind the camera.
void BuildCameraRig(engine::Scene& scene) {
    auto* rigObject = scene.CreateObject("CameraRig");
    // The rig stands a little behind the cart, so the boost's depth of 0 still keeps the cart in view.
    rigObject->node().SetLocalPosition(Vec3(0, 0, -2.6f));
    auto* rig = rigObject->Add<CameraControl>();
    auto* surface = rigObject->CreateChild("Surface");
    auto* height = surface->CreateChild("Height");
    auto* depth = height->CreateChild("Z");
    auto* rotator = depth->CreateChild("Rotator");
    // A sibling of Rotator: it shares the camera's position, but turning it does not turn the
    // camera.
    auto* trace = depth->CreateChild("QuatTrace");
    rig->cameraSurfacePosition = &surface->node();
    rig->cameraHeightPosition = &height->node();
    rig->cameraZ = &depth->node();
    rig->cameraRotator = &rotator->node();
    rig->cameraQuatTrace = &trace->node();
    rig->cameraIngameSurfacePosition = Vec3(0, 0, 0);
    rig->cameraIngameHPosition = Vec3(0, 3.8f, 0);
    rig->cameraIngameZPosition = Vec3(0, 0, -6.44f);
    rig->cameraZoomOutSurfacePosition = Vec3(2.0f, 0, 2.0f);
    rig->cameraZoomOutHPosition = Vec3(0, 7.5f, 0);
    rig->cameraZoomOutZPosition = Vec3(0, 0, -13.0f);
    // Puts the nodes into the in-game pose at once, so the rig does not start with all its offsets
    // at zero.
    surface->node().SetLocalPosition(rig->cameraIngameSurfacePosition);
    height->node().SetLocalPosition(rig->cameraIngameHPosition);
    depth->node().SetLocalPosition(rig->cameraIngameZPosition);
    // Pitched 22 degrees from a height of 3.8, the centre of the view meets the ground about 9.4
    // units ahead, near z 0.4, which is where the cart stands.
    rotator->node().SetLocalEulerAngles(Vec3(22, 0, 0));
    auto* cameraObject = rotator->CreateChild("MainCamera");
    auto* camera = cameraObject->Add<engine::Camera>();
    camera->fieldOfView = 65;
    camera->nearClipPlane = 0.3f;
    // Must exceed the fog's end at 58, or geometry would be cut off before it has faded out.
    camera->farClipPlane = 120;
    camera->isMain = true;
    rig->mainCamera = camera;
}

void BuildServices(engine::Scene& scene) {
    // Needs BuildData to have run: SocialControl's Awake hooks the leaderboard to
    // DataControl::_instance and silently skips that when there is none, so new bests would go
    // unreported.
    scene.CreateObject("Social")->Add<SocialControl>();
    auto* soundObject = scene.CreateObject("Sound");
    auto* sound = soundObject->Add<SoundControl>();
    // The clip fields are filled before the sources below, because the music, brake and juggernaut
    // sources copy their clips from them.
    sound->coin_sound = sounds::Coin();
    sound->button_sound = sounds::Button();
    sound->denied_sound = sounds::Denied();
    sound->fever_sound = sounds::Fever();
    sound->fever_eat_sound = sounds::FeverEat();
    sound->bgm = sounds::Music();
    sound->crash_sound = sounds::Crash();
    sound->smash_sound = sounds::Smash();
    sound->explosion_sound = sounds::Explosion();
    sound->boost_start_sound = sounds::BoostStart();
    sound->boost_end_sound = sounds::BoostEnd();
    sound->record_sound = sounds::Record();
    sound->purchase_sound = sounds::Purchase();
    sound->brake_sound = sounds::BrakeLoop();
    sound->juggernaut_sound = sounds::JuggernautLoop();
    // Gives each source its own child object, so clip, loop flag and volume are set per channel.
    auto source = [&](const char* name) {
        auto* src = soundObject->CreateChild(name)->Add<engine::AudioSource>();
        return src;
    };
    auto* bgm = source("Music");
    bgm->clip = sound->bgm;
    bgm->loop = true;
    bgm->playOnAwake = true;
    bgm->SetVolume(0.5f);
    sound->bgmSource = bgm;
    // These two get no clip here, unlike the music and the loops, so whatever plays through them
    // has to supply one.
    sound->ingameSource = source("Ingame");
    sound->uiSource = source("UI");
    auto loop = [&](const char* name, const engine::AudioClipPtr& clip) {
        auto* src = source(name);
        src->clip = clip;
        src->loop = true;
        return src;
    };
    sound->brakeSource = loop("Brake", sound->brake_sound);
    sound->juggernautSource = loop("Juggernaut", sound->juggernaut_sound);
    // Last: it listens to the stage, the cart and the data, which exist by now.
    soundObject->Add<SoundCues>();

    auto* skid = scene.CreateObject("SkidMarks")->Add<SkidMarkControl>();
    skid->skidMarkPrefab = SkidMarkTemplate();
}

}  // namespace

// The order matters: the data record precedes the services that listen to it, and the stage and
// cart precede SoundCues, which BuildServices adds after them.
void BuildWorld(engine::Scene& scene) {
    BuildLighting(scene);
    BuildGround(scene);
    BuildData(scene);
    BuildStage(scene);
    BuildPlayer(scene);
    BuildCameraRig(scene);
    BuildServices(scene);
}

}  // namespace scene
