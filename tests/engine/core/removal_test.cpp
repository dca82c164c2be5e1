// Removing mixed trees (physics, renderers, cameras, routines, tweens) and single components in one frame
// leaves every system's lists as if those objects had never been added, and refs to them read empty.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using engine::Vec3;

enum Kind : unsigned {
    kCollider = 1,
    kBody = 2,
    kMesh = 4,
    kSprite = 8,
    kLabel = 16,
    kEmitter = 32,
    kCamera = 64,
    kRoutine = 128,
    kTween = 256,
    kAll = 511,
};

// Starts a routine that never ends by itself.
class Looper : public engine::Behaviour {
public:
    engine::RoutineHandle handle;
    void Start() override { handle = StartRoutine(Forever()); }

private:
    engine::Routine Forever() {
        while (true) co_await engine::NextFrame{};
    }
};

// What the systems hold, by object name and in their own order.
struct Lists {
    std::vector<std::string> meshes, sprites, labels, emitters, cameras;
    std::size_t colliders = 0, bodies = 0, objects = 0, tweens = 0;
    bool operator==(const Lists&) const = default;
};

template <class T>
std::vector<std::string> Names(const std::vector<T*>& list) {
    std::vector<std::string> names;
    for (T* p : list) names.push_back(p ? p->sceneObject().name() : "(null)");
    return names;
}

class Removal : public ::testing::Test {
protected:
    void SetUp() override { engine::Time::Reset(); }
    void TearDown() override { engine::Time::Reset(); }

    void NewScene() {
        scene = std::make_unique<engine::Scene>();
        physics = scene->AddSystem<engine::PhysicsWorld>();
        render = &engine::RenderWorld::Of(*scene);
    }

    // Adds the components of `kinds` to the object; the ones it adds are listed in `added`.
    void Equip(engine::SceneObject* o, unsigned kinds, std::vector<engine::Behaviour*>* added = nullptr) {
        auto note = [&](engine::Behaviour* b) {
            if (added) added->push_back(b);
        };
        if (kinds & kCollider) note(o->Add<engine::BoxCollider>());
        if (kinds & kBody) note(o->Add<engine::Rigidbody>());
        if (kinds & kMesh) {
            auto* mr = o->Add<engine::MeshRenderer>();
            mr->mesh = engine::Meshes::Box();
            note(mr);
        }
        if (kinds & kSprite) note(o->Add<engine::SpriteRenderer>());
        if (kinds & kLabel) note(o->Add<engine::TextLabel3D>());
        if (kinds & kEmitter) note(o->Add<engine::ParticleEmitter>());
        if (kinds & kCamera) {
            auto* cam = o->Add<engine::Camera>();
            cam->isMain = false;
            note(cam);
        }
        if (kinds & kRoutine) note(o->Add<Looper>());
        if (kinds & kTween) {
            engine::TweenTo<Vec3>(
                o, [o] { return o->node().localPosition(); }, [o](Vec3 p) { o->node().SetLocalPosition(p); },
                Vec3(0, 1, 0), 100.0f);
        }
    }

    engine::SceneObject* Keeper(const std::string& name) {
        engine::SceneObject* o = scene->CreateObject(name);
        o->node().SetPosition({0, 0, name == "k0" ? -5.0f : 5.0f});
        Equip(o, kAll);
        o->CreateChild(name + " child")->Add<engine::MeshRenderer>()->mesh = engine::Meshes::Box();
        return o;
    }

    Lists Read() const {
        Lists l;
        l.meshes = Names(render->meshRenderers());
        l.sprites = Names(render->sprites());
        l.labels = Names(render->labels());
        l.emitters = Names(render->emitters());
        l.cameras = Names(render->cameras());
        l.colliders = physics->colliderCount();
        l.bodies = physics->bodyCount();
        l.objects = scene->objectCount();
        l.tweens = scene->tweens().activeCount();
        return l;
    }

    std::unique_ptr<engine::Scene> scene;
    engine::PhysicsWorld* physics = nullptr;
    engine::RenderWorld* render = nullptr;
};

struct Mix {
    const char* name;
    int children;  // of the doomed tree; -1 for no tree
    unsigned rootKinds, childKinds;
    unsigned singleKinds;  // added to the keepers and destroyed on their own
    bool alsoDestroyChild;
};

TEST_F(Removal, MixedRemovalsInOneFrameLeaveTheListsAsIfNeverAdded) {
    const Mix mixes[] = {
        {"renderers only", 3, kMesh | kSprite | kLabel | kEmitter, kMesh | kSprite, 0, false},
        {"physics only", 4, kCollider | kBody, kCollider, 0, false},
        {"routines and tweens", 2, kRoutine | kTween, kRoutine | kTween, 0, false},
        {"everything, a child destroyed too", 4, kAll, kAll, 0, true},
        {"single components", -1, 0, 0, kAll & ~kTween, false},
        {"a tree and single components", 3, kAll, kMesh | kCollider | kRoutine, kMesh | kCamera | kBody,
         true},
    };
    for (const Mix& mix : mixes) {
        SCOPED_TRACE(mix.name);
        // The keepers alone.
        NewScene();
        Keeper("k0");
        Keeper("k1");
        scene->Frame(0.02f);
        scene->Frame(0.02f);
        const Lists expected = Read();

        // The keepers with the doomed ones between and on them.
        NewScene();
        engine::SceneObject* k0 = Keeper("k0");
        std::vector<engine::Behaviour*> doomed;
        engine::SceneObject* tree = nullptr;
        engine::SceneObject* child = nullptr;
        if (mix.children >= 0) {
            tree = scene->CreateObject("doomed");
            Equip(tree, mix.rootKinds, &doomed);
            engine::SceneObject* parent = tree;
            for (int i = 0; i < mix.children; ++i) {
                // a chain and siblings both: every second child hangs under the one before
                engine::SceneObject* c = parent->CreateChild("doomed " + std::to_string(i));
                Equip(c, mix.childKinds, &doomed);
                if (i % 2 == 0) parent = c;
                child = c;
            }
        }
        engine::SceneObject* k1 = Keeper("k1");
        std::vector<engine::Behaviour*> singles;
        Equip(k0, mix.singleKinds, &singles);
        Equip(k1, mix.singleKinds, &singles);
        scene->Frame(0.02f);

        std::vector<engine::Ref<engine::Behaviour>> refs;
        std::vector<engine::RoutineHandle> doomedRoutines;
        for (engine::Behaviour* b : doomed) refs.emplace_back(b);
        for (engine::Behaviour* b : singles) refs.emplace_back(b);
        for (engine::Behaviour* b : doomed) {
            if (auto* l = dynamic_cast<Looper*>(b)) doomedRoutines.push_back(l->handle);
        }
        for (engine::Behaviour* b : singles) {
            if (auto* l = dynamic_cast<Looper*>(b)) doomedRoutines.push_back(l->handle);
        }
        engine::Ref<engine::SceneObject> treeRef(tree);
        engine::RoutineHandle keptRoutine = k0->Get<Looper>()->handle;
        ASSERT_TRUE(keptRoutine.running());
        for (const auto& h : doomedRoutines) ASSERT_TRUE(h.running());

        if (tree) scene->Destroy(tree);
        if (mix.alsoDestroyChild && child) scene->Destroy(child);
        for (engine::Behaviour* b : singles) scene->Destroy(b);
        scene->Frame(0.02f);

        EXPECT_EQ(Read(), expected);
        for (const auto& r : refs) EXPECT_FALSE(r);
        EXPECT_FALSE(treeRef);
        for (const auto& h : doomedRoutines) EXPECT_FALSE(h.running());
        EXPECT_TRUE(keptRoutine.running());
        // The lists go on working: a later removal and a new renderer find their places.
        scene->Destroy(k0);
        scene->CreateObject("late")->Add<engine::SpriteRenderer>();
        scene->Frame(0.02f);
        EXPECT_EQ(Names(render->sprites()), (std::vector<std::string>{"k1", "late"}));
        EXPECT_EQ(Names(render->meshRenderers()), (std::vector<std::string>{"k1", "k1 child"}));
        EXPECT_EQ(physics->colliderCount(), 1u);
        scene.reset();
    }
}

TEST_F(Removal, RenderersLeaveTheirListsInAnyOrderKeepingTheDrawOrder) {
    NewScene();
    std::vector<engine::SceneObject*> r;
    for (int i = 0; i < 8; ++i) {
        auto* o = scene->CreateObject("r" + std::to_string(i));
        o->Add<engine::MeshRenderer>();
        if (i % 3 == 0) o->SetActive(false);  // inactive renderers are listed too
        r.push_back(o);
    }
    scene->Frame(0.02f);
    // the last, the first and one between, destroyed out of order in one frame
    for (int i : {7, 0, 4}) scene->Destroy(r[i]);
    scene->Frame(0.02f);
    EXPECT_EQ(Names(render->meshRenderers()), (std::vector<std::string>{"r1", "r2", "r3", "r5", "r6"}));
    // a renderer on its own, and one added after the removals, removed in the same frame as a neighbour
    auto* late = scene->CreateObject("late")->Add<engine::MeshRenderer>();
    scene->Destroy(r[2]->Get<engine::MeshRenderer>());
    scene->Destroy(late);
    scene->Destroy(r[6]);
    scene->Frame(0.02f);
    EXPECT_EQ(Names(render->meshRenderers()), (std::vector<std::string>{"r1", "r3", "r5"}));
    EXPECT_EQ(r[2]->Get<engine::MeshRenderer>(), nullptr);
}

}  // namespace
