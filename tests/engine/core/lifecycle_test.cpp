// The frame contract: hook order for objects spawned before and during Update, deferred destruction,
// Refs, children dying with parents.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace {

// Points at the running fixture's trace between SetUp and TearDown and is null otherwise. Scenes
// are locals of the test bodies, so they are gone before TearDown clears it.
std::vector<std::string>* g_trace = nullptr;

// Drops the line when no fixture is set up, so a hook may call it at any time.
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Writes each hook it receives as the tag, a dot and the hook's name. Outside a batch Awake has
// already run when Add returns, so a tag set afterwards is missing from the Awake line; tests that
// set it that way clear the trace before checking.
class Probe : public engine::Behaviour {
public:
    std::string tag;
    engine::Template spawnOnFirstUpdate;
    void Awake() override { Trace(tag + ".Awake"); }
    void Start() override { Trace(tag + ".Start"); }
    void Update() override {
        Trace(tag + ".Update");
        if (spawnOnFirstUpdate) {
            // The template is copied out and the member emptied before the spawn, so the next
            // Update finds nothing to spawn and each probe spawns at most once.
            auto t = spawnOnFirstUpdate;
            spawnOnFirstUpdate = {};
            scene().Spawn(t);
        }
    }
    void OnDestroy() override { Trace(tag + ".OnDestroy"); }
};

// A root and one child, each with a Probe. The tag is captured by value, so the template can be
// used after the caller's string is gone.
engine::Template ProbeTemplate(const std::string& tag) {
    return engine::Template(tag, [tag](engine::SceneObject& root) {
        auto* p = root.Add<Probe>();
        p->tag = tag;
        // Written by the builder itself and not by a hook: it marks how far the tree has got, so
        // that an Awake running too early would show up between the built lines.
        Trace(tag + ".built");
        auto* child = root.CreateChild(tag + "Child")->Add<Probe>();
        child->tag = tag + "Child";
        Trace(tag + "Child.built");
    });
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test begins from the same clock, whatever the one before it did.
        engine::Time::Reset();
        g_trace = &trace;
    }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
};

// Spawn runs the Awakes itself, root before child, but Start waits for the next frame. There both
// Starts come before the first Update, so an Update can count on its whole tree having started.
TEST_F(Lifecycle, AwakeRunsAfterTheWholeTreeIsBuiltThenStartThenUpdate) {
    engine::Scene scene;
    scene.Spawn(ProbeTemplate("A"));
    EXPECT_EQ(trace, (std::vector<std::string>{"A.built", "AChild.built", "A.Awake", "AChild.Awake"}));
    trace.clear();
    scene.Frame(1.0f / 45);
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Start", "AChild.Start", "A.Update", "AChild.Update"}));
}

// A spawn from inside an Update gets its Awake at once, in the middle of the frame, while Start
// and Update wait for the next one. In that frame B.Start comes ahead of A.Update, since the
// starts of a frame precede its updates.
TEST_F(Lifecycle, ObjectSpawnedDuringUpdateStartsAndUpdatesNextFrame) {
    engine::Scene scene;
    auto* a = scene.CreateObject("A")->Add<Probe>();
    a->tag = "A";
    a->spawnOnFirstUpdate =
        engine::Template("B", [](engine::SceneObject& root) { root.Add<Probe>()->tag = "B"; });
    trace.clear();
    scene.Frame(1.0f / 45);
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Start", "A.Update", "B.Awake"}));
    trace.clear();
    scene.Frame(1.0f / 45);
    EXPECT_EQ(trace, (std::vector<std::string>{"B.Start", "A.Update", "B.Update"}));
}

// A start missed while inactive is put off, not lost: the first frame after activation gives both
// Start and Update.
TEST_F(Lifecycle, InactiveObjectWaitsForStartAndSkipsUpdate) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("A");
    obj->SetActive(false);
    obj->Add<Probe>()->tag = "A";
    trace.clear();
    scene.Frame(0.02f);
    EXPECT_TRUE(trace.empty());
    obj->SetActive(true);
    scene.Frame(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Start", "A.Update"}));
}

// Destroys its own object and goes on using the node in the same call, which works only because
// removal waits for the end of the frame.
class SelfDestroyer : public engine::Behaviour {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        engine::Destroy(&sceneObject());
        // code keeps running on a destroyed object until the end of the frame
        node().SetLocalPosition(engine::Vec3(1, 2, 3));
        Trace("after destroy, still here");
    }
};

TEST_F(Lifecycle, DestroyIsDeferredAndRefsReadEmptyFromTheNextFrame) {
    engine::Scene scene;
    auto* root = scene.CreateObject("root");
    auto* child = root->CreateChild("child");
    auto* grandchild = child->CreateChild("grandchild");
    root->Add<SelfDestroyer>();
    auto* probe = grandchild->Add<Probe>();
    probe->tag = "G";
    engine::Ref<engine::SceneObject> rootRef(root), childRef(child);
    engine::Ref<Probe> probeRef(probe);
    // Counts root, child and grandchild, all of which go though only the root is destroyed, hence
    // the three fewer below.
    const std::size_t before = scene.objectCount();
    // This one frame both runs the Update that asks for the destruction and does the removal at
    // its end, so the Refs already read empty when it returns.
    scene.Frame(0.02f);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef) << "children die with their parents";
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(scene.objectCount(), before - 3);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "after destroy, still here"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "G.OnDestroy"), trace.end());
}

TEST_F(Lifecycle, RefStaysValidUntilRemovalAndDestroyingTwiceIsHarmless) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("x");
    auto* p = obj->Add<Probe>();
    p->tag = "X";
    engine::Ref<engine::SceneObject> ref(obj);
    engine::Destroy(obj);
    // The second call finds the object already marked: it must neither fail nor bring a second
    // OnDestroy, which the count of 1 below checks.
    engine::Destroy(obj);
    EXPECT_TRUE(ref) << "still alive until the end of the frame";
    EXPECT_TRUE(obj->isDestroyed());
    trace.clear();
    scene.Frame(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "X.OnDestroy"), 1);
}

TEST_F(Lifecycle, DestroyingAComponentRemovesOnlyIt) {
    engine::Scene scene;
    auto* obj = scene.CreateObject("x");
    auto* a = obj->Add<Probe>();
    a->tag = "A";
    auto* b = obj->Add<Probe>();
    b->tag = "B";
    engine::Ref<Probe> aRef(a), bRef(b);
    scene.Frame(0.02f);
    engine::Destroy(a);
    // a was added first and would be the answer if it still counted. Lookups skip a destroyed
    // component at once, though it is removed only at the end of the next frame.
    EXPECT_EQ(obj->Get<Probe>(), b) << "a component destroyed this frame is no longer found";
    scene.Frame(0.02f);
    EXPECT_FALSE(aRef);
    EXPECT_TRUE(bRef);
    EXPECT_EQ(obj->behaviours().size(), 1u);
}

TEST_F(Lifecycle, FindAndPathsAndReparenting) {
    engine::Scene scene;
    auto* shop = scene.CreateObject("Shop");
    auto* item = shop->CreateChild("SkinItem3");
    auto* buy = item->CreateChild("BuyButton");
    // A second BuyButton under another item, so that the path below has to choose by parent and
    // not just by the last name.
    shop->CreateChild("SkinItem4")->CreateChild("BuyButton");
    EXPECT_EQ(shop->FindChild("SkinItem3/BuyButton"), buy);
    EXPECT_EQ(scene.Find("SkinItem3"), item);
    EXPECT_EQ(scene.Find("Nope"), nullptr);
    // Only the item's own flag changes. The button under it keeps its own flag on, yet is inactive
    // in the hierarchy because its parent is.
    item->SetActive(false);
    EXPECT_EQ(scene.Find("SkinItem3"), nullptr) << "Find sees active objects only";
    EXPECT_FALSE(buy->activeInHierarchy());
    EXPECT_TRUE(buy->activeSelf());

    auto* other = scene.CreateObject("Other");
    // Shop and Other make two roots. Under Shop, Other is no longer one of them, and a null parent
    // puts it back.
    const std::size_t roots = scene.roots().size();
    other->node().SetParent(&shop->node());
    EXPECT_EQ(scene.roots().size(), roots - 1);
    other->node().SetParent(nullptr);
    EXPECT_EQ(scene.roots().size(), roots);
}

class FocusProbe : public engine::Behaviour {
public:
    void OnFocus(bool f) override { Trace(f ? "focus+" : "focus-"); }
};

// Queueing delivers nothing by itself. The next frame hands over both changes in the order they
// came, without merging them into the last one, and the inactive object hears neither; otherwise
// there would be four lines.
TEST_F(Lifecycle, FocusChangesReachActiveBehavioursInTheNextFrame) {
    engine::Scene scene;
    scene.CreateObject("a")->Add<FocusProbe>();
    auto* off = scene.CreateObject("b");
    off->Add<FocusProbe>();
    off->SetActive(false);
    scene.QueueFocus(false);
    scene.QueueFocus(true);
    EXPECT_TRUE(trace.empty());
    scene.Frame(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"focus-", "focus+"}));
}

TEST_F(Lifecycle, BackgroundLoadSwapsTheSceneAndKeepsMarkedObjects) {
    // Builders are registered on the class and not on one scene, so the name is known before the
    // scene below exists.
    engine::Scene::RegisterBuilder("TestScene", [](engine::Scene& s) { s.CreateObject("FromBuilder"); });
    engine::Scene scene;
    auto* kept = scene.CreateObject("Overlay");
    kept->KeepAcrossLoads();
    engine::Ref<engine::SceneObject> keptRef(kept), goneRef(scene.CreateObject("Old"));
    // Only asks for the load. The swap happens inside the next Frame, so the caller can still use
    // the old objects until then.
    auto load = scene.LoadInBackground("TestScene");
    EXPECT_FALSE(load->isDone);
    scene.Frame(0.02f);
    EXPECT_TRUE(load->isDone);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
    EXPECT_NE(scene.Find("FromBuilder"), nullptr);
    EXPECT_EQ(scene.activeSceneName(), "TestScene");
}

}  // namespace

namespace {
// The tags are set after Add, as in other tests, yet the Awake lines carry them, because the batch
// holds every Awake back until its scope closes and then runs them in creation order.
TEST_F(Lifecycle, ABatchDefersAwakeUntilEverythingIsWired) {
    engine::Scene scene;
    {
        engine::Scene::Batch batch(scene);
        auto* a = scene.CreateObject("A")->Add<Probe>();
        a->tag = "A";
        auto* b = scene.CreateObject("B")->Add<Probe>();
        b->tag = "B";
        EXPECT_TRUE(trace.empty());
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Awake", "B.Awake"}));
}
}  // namespace

namespace {
// A component that takes part in copying: CloneOnto adds a fresh one to the target and carries its
// state over. Probe has no such override and is therefore left out of the copy.
class Tint : public engine::Behaviour {
public:
    int value = 0;
    engine::Behaviour* CloneOnto(engine::SceneObject& target) const override {
        auto* c = target.Add<Tint>();
        c->value = value;
        return c;
    }
};

TEST_F(Lifecycle, InstantiateCopiesTheTreeAndTheComponentsThatCopyThemselves) {
    engine::Scene scene;
    auto* piece = scene.CreateObject("Piece");
    piece->node().SetLocalPosition({1, 2, 3});
    piece->Add<Tint>()->value = 7;
    piece->Add<Probe>()->tag = "not copied";
    auto* child = piece->CreateChild("Sleeper");
    child->Add<Tint>()->value = 9;
    // The child's own flag has to come across too. FindChild still reaches the inactive copy
    // below, unlike Scene::Find, which sees active objects only.
    child->SetActive(false);
    auto* parent = scene.CreateObject("Belt");
    auto* copy = scene.Instantiate(*piece, &parent->node());
    EXPECT_EQ(copy->name(), "Piece");
    EXPECT_EQ(copy->node().parent(), &parent->node());
    EXPECT_EQ(copy->node().localPosition(), engine::Vec3(1, 2, 3));
    ASSERT_NE(copy->Get<Tint>(), nullptr);
    EXPECT_EQ(copy->Get<Tint>()->value, 7);
    EXPECT_EQ(copy->Get<Probe>(), nullptr);
    auto* childCopy = copy->FindChild("Sleeper");
    ASSERT_NE(childCopy, nullptr);
    EXPECT_FALSE(childCopy->activeSelf());
    EXPECT_EQ(childCopy->Get<Tint>()->value, 9);
}

// Order 0 destroys from the leaf upwards, order 1 the parent first and then objects already doomed
// with it. Either way the pointers stay usable until the frame ends, and the pebble hears
// OnDestroy once.
TEST_F(Lifecycle, DestroyingAChildAndItsParentInOneFrameIsSafeInEitherOrder) {
    for (int order = 0; order < 2; ++order) {
        engine::Scene scene;
        auto* parent = scene.CreateObject("rail");
        auto* a = parent->CreateChild("stone");
        auto* b = a->CreateChild("pebble");
        b->Add<Probe>()->tag = "pebble";
        trace.clear();
        if (order == 0) {
            engine::Destroy(b);
            engine::Destroy(a);
            engine::Destroy(parent);
        } else {
            engine::Destroy(parent);
            engine::Destroy(b);
            engine::Destroy(a);
        }
        scene.Frame(0.02f);
        EXPECT_EQ(scene.objectCount(), 0u);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "pebble.OnDestroy"), 1) << order;
    }
}
class Ticker : public engine::Behaviour {
public:
    int ticks = 0;
    // The wait comes before the count, so a tick is counted only when the routine is resumed by a
    // frame.
    engine::Routine Tick() {
        while (true) {
            co_await engine::NextFrame{};
            ++ticks;
        }
    }
};

// Removal in one batch: a parent losing most of its children at once keeps the rest in order (and the
// roots likewise), the removed ones' routines and tweens end, and the survivors' run on.
TEST_F(Lifecycle, DestroyingManyObjectsAtOnceKeepsTheRestInOrderAndRunning) {
    engine::Scene scene;
    auto* parent = scene.CreateObject("parent");
    std::vector<engine::SceneObject*> kids;
    std::vector<Ticker*> tickers;
    // Sized in full at once: the tweens keep pointers to its elements, so it must not grow
    // afterwards.
    std::vector<float> values(40, 0.0f);
    for (int i = 0; i < 40; ++i) {
        auto* k = parent->CreateChild("k" + std::to_string(i));
        kids.push_back(k);
        auto* t = k->Add<Ticker>();
        t->StartRoutine(t->Tick());
        tickers.push_back(t);
        float* v = &values[static_cast<std::size_t>(i)];
        engine::TweenTo<float>(
            k, [v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 10.0f);
    }
    std::vector<engine::SceneObject*> roots;
    for (int i = 0; i < 10; ++i) roots.push_back(scene.CreateObject("r" + std::to_string(i)));
    scene.Frame(0.1f);

    std::vector<std::string> expectKids;
    for (int i = 0; i < 40; ++i) {
        // Indices 0, 3, 6 up to 39 stay, which is 14 children kept and 26 removed.
        if (i % 3 == 0) {
            expectKids.push_back(kids[static_cast<std::size_t>(i)]->name());
        } else {
            engine::Destroy(kids[static_cast<std::size_t>(i)]);
        }
    }
    for (int i = 0; i < 10; i += 2) engine::Destroy(roots[static_cast<std::size_t>(i)]);
    // Child 1 is among the removed and child 3 among the kept; both began with the same tween, so
    // their values can be compared later.
    engine::Ref<Ticker> gone = tickers[1];
    engine::Ref<Ticker> kept = tickers[3];
    const int keptTicks = tickers[3]->ticks;
    const float goneValue = values[1];
    scene.Frame(0.1f);  // removed at the end of this one
    scene.Frame(0.1f);

    std::vector<std::string> names;
    for (engine::Node* c : parent->node().children()) names.push_back(c->object().name());
    EXPECT_EQ(names, expectKids);
    std::vector<std::string> rootNames;
    for (engine::SceneObject* r : scene.roots()) rootNames.push_back(r->name());
    EXPECT_EQ(rootNames, (std::vector<std::string>{"parent", "r1", "r3", "r5", "r7", "r9"}));
    EXPECT_FALSE(gone);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->ticks, keptTicks + 2) << "a survivor's routine runs on";
    EXPECT_GT(values[3], values[1]) << "a survivor's tween runs on";
    // Not an equality: destruction is deferred, so the tween may still have moved the value in the
    // frame that removed its object. The frozen value is therefore read only after that.
    EXPECT_GE(values[1], goneValue);
    const float frozen = values[1];
    scene.Frame(0.1f);
    EXPECT_EQ(values[1], frozen) << "a removed object's tween has ended";
    // One tween for each surviving child. The test's four frames of 0.1 s end before the tweens
    // do, so none has dropped out by finishing.
    EXPECT_EQ(scene.tweens().activeCount(), expectKids.size());
}

}  // namespace

namespace {

// Writes to the vector it is given, without a null check, so out must be set before the first
// frame. A trailing exclamation mark tells a focus line from an update line.
struct Roll : engine::Behaviour {
    std::string tag;
    std::vector<std::string>* out = nullptr;
    void Update() override { out->push_back(tag); }
    void OnFocus(bool) override { out->push_back(tag + "!"); }
};

// The frame's lists close up their gaps only now and then: removing a few behaviours at a time, across
// that point and past it, must leave every survivor updating and hearing focus changes in creation order.
TEST_F(Lifecycle, RemovalsFrameAfterFrameKeepUpdatesAndFocusInCreationOrder) {
    engine::Scene scene;
    // Hides the fixture's trace of the same name; the rolls write here.
    std::vector<std::string> trace;
    std::vector<std::pair<std::string, Roll*>> live;  // creation order
    int made = 0;
    auto make = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto* r = scene.CreateObject("o" + std::to_string(made))->Add<Roll>();
            // Numbers go up and are never used twice, so a tag names one behaviour for the whole
            // test and shows its place in creation order.
            r->tag = std::to_string(made++);
            r->out = &trace;
            live.emplace_back(r->tag, r);
        }
    };
    make(16);
    scene.Frame(0.1f);  // all started
    // The rounds begin with 16, 11, 9, 8, 7 and 7 behaviours: the first loses 8 of 16 and gains 3.
    for (int round = 0; round < 6; ++round) {
        // every other survivor goes, some as whole objects and some as the component alone
        std::vector<std::pair<std::string, Roll*>> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (i % 2 == 1 && kept.size() + 1 < live.size()) {
                // Indices 1, 5, 9 go with their object, while 3, 7, 11 go alone and leave the
                // object in the scene, so both ways of removal are mixed in each round.
                if (i % 4 == 1) {
                    engine::Destroy(&live[i].second->sceneObject());
                } else {
                    engine::Destroy(live[i].second);
                }
            } else {
                kept.push_back(live[i]);
            }
        }
        scene.Frame(0.1f);  // removed at its end
        live = kept;
        make(3);
        scene.Frame(0.1f);  // the new ones start
        scene.QueueFocus(round % 2 == 0);
        // Cleared after the frames that remove and start, so that only the next frame is compared.
        trace.clear();
        scene.Frame(0.1f);
        // A frame delivers the queued focus change to everyone before it updates anyone, so the
        // focus lines come first, both runs in creation order.
        std::vector<std::string> want;
        for (const auto& [tag, r] : live) want.push_back(tag + "!");
        for (const auto& [tag, r] : live) want.push_back(tag);
        EXPECT_EQ(trace, want) << "round " << round;
    }
}

}  // namespace

namespace {

// Whether an object is active in the hierarchy is kept between changes: every change of an own flag or of
// a parent, anywhere, must show at once, read before and after it.
TEST_F(Lifecycle, ActiveInHierarchyFollowsEveryFlagAndParentChange) {
    engine::Scene scene;
    auto* a = scene.CreateObject("a");
    auto* b = a->CreateChild("b");
    auto* c = b->CreateChild("c");
    auto* other = scene.CreateObject("other");
    engine::SceneObject* d = nullptr;  // made under an inactive parent on the way
    // One character for each object: 1 active in the hierarchy, 0 not, and a dash for d while it
    // does not exist.
    auto state = [&] {
        std::string s;
        for (const engine::SceneObject* o : {a, b, c, other, d})
            s += !o ? '-' : o->activeInHierarchy() ? '1' : '0';
        return s;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* want;  // a, b, c, other, d
    };
    // Each step starts from what the one before left. With a off, moving c under the active root
    // gives 00111: c and its child d come on although neither's own flag was touched.
    const Step steps[] = {
        {"nothing yet", [] {}, "1111-"},
        {"the root off", [&] { a->SetActive(false); }, "0001-"},
        {"a child made under it", [&] { d = c->CreateChild("d"); }, "00010"},
        {"c moved under an active root", [&] { c->node().SetParent(&other->node()); }, "00111"},
        {"that root off", [&] { other->SetActive(false); }, "00000"},
        {"c a root of its own", [&] { c->node().SetParent(nullptr); }, "00101"},
        {"the first root on again", [&] { a->SetActive(true); }, "11101"},
        {"b off, c back under it",
         [&] {
             b->SetActive(false);
             // b is already off when c arrives, so c and d go off by the move alone and only a
             // stays on: 10000.
             c->node().SetParent(&b->node());
         },
         "10000"},
        {"c off and b on: c stays off",
         [&] {
             // c's own flag goes off while b hides it anyway. Turning b on must then leave c and d
             // off, giving 11000, and not switch on everything below b.
             c->SetActive(false);
             b->SetActive(true);
         },
         "11000"},
        {"c on", [&] { c->SetActive(true); }, "11101"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(state(), step.want) << step.what;
        // The second reading must agree with the first, and it also leaves every answer freshly
        // asked for just before the next step changes something.
        EXPECT_EQ(state(), step.want) << step.what << ", asked again";
    }
}

}  // namespace
