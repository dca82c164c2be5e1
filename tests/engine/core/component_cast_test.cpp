// ComponentCast answers exactly as dynamic_cast does, the first time and from its memo: derived, unrelated,
// a second base at an offset, an ambiguous base, const objects, and more classes than its memo holds.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/scene.h"

namespace {

class Base : public engine::Behaviour {};
class Derived : public Base {};
class Unrelated : public engine::Behaviour {};
struct Mixin {
    virtual ~Mixin() = default;
    int payload = 7;
};
// Mixin sits after the Behaviour part: a cast to it moves the pointer.
class Mixed : public engine::Behaviour, public Mixin {
public:
    int own = 1;
};
struct Left : Mixin {};
struct Right : Mixin {};
// Two Mixins: dynamic_cast refuses the ambiguous cast, and so must the memo.
class Twice : public Base, public Left, public Right {};

template <int N>
class Many : public std::conditional_t<N % 2 == 0, Base, Unrelated> {};

template <class T>
void ExpectSameAsDynamicCast(engine::Behaviour* b, const char* what) {
    T* expected = dynamic_cast<T*>(b);
    for (int ask = 0; ask < 2; ++ask) {  // the first answer is worked out, the second remembered
        EXPECT_EQ(engine::ComponentCast<T>(b), expected) << what << ", asked " << ask + 1 << " times";
        const engine::Behaviour* c = b;
        EXPECT_EQ(engine::ComponentCast<const T>(c), expected) << what << " through a const pointer";
    }
}

TEST(ComponentCast, AnswersAsDynamicCastForEveryKindOfClass) {
    std::vector<std::pair<std::unique_ptr<engine::Behaviour>, const char*>> objects;
    objects.emplace_back(std::make_unique<Base>(), "Base");
    objects.emplace_back(std::make_unique<Derived>(), "Derived");
    objects.emplace_back(std::make_unique<Unrelated>(), "Unrelated");
    objects.emplace_back(std::make_unique<Mixed>(), "Mixed");
    objects.emplace_back(std::make_unique<Twice>(), "Twice");
    for (const auto& [object, name] : objects) {
        ExpectSameAsDynamicCast<Base>(object.get(), name);
        ExpectSameAsDynamicCast<Derived>(object.get(), name);
        ExpectSameAsDynamicCast<Unrelated>(object.get(), name);
        ExpectSameAsDynamicCast<Mixin>(object.get(), name);
        ExpectSameAsDynamicCast<Left>(object.get(), name);
        ExpectSameAsDynamicCast<engine::Behaviour>(object.get(), name);
    }
    // the moved pointer is the real Mixin: its fields read right
    Mixed mixed;
    mixed.payload = 42;
    Mixin* m = engine::ComponentCast<Mixin>(static_cast<engine::Behaviour*>(&mixed));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->payload, 42);
    EXPECT_EQ(engine::ComponentCast<Mixin>(static_cast<engine::Behaviour*>(nullptr)), nullptr);
}

template <int... N>
std::vector<std::unique_ptr<engine::Behaviour>> MakeMany(std::integer_sequence<int, N...>) {
    std::vector<std::unique_ptr<engine::Behaviour>> out;
    (out.push_back(std::make_unique<Many<N>>()), ...);
    return out;
}

TEST(ComponentCast, StaysRightWithMoreClassesThanItsMemoHolds) {
    const auto many = MakeMany(std::make_integer_sequence<int, 48>());
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < many.size(); ++i) {
            const bool isBase = i % 2 == 0;
            EXPECT_EQ(engine::ComponentCast<Base>(many[i].get()) != nullptr, isBase) << "class " << i;
            EXPECT_EQ(engine::ComponentCast<Unrelated>(many[i].get()) != nullptr, !isBase) << "class " << i;
        }
    }
}

TEST(ComponentCast, GetFindsTheFirstLiveComponentOfTheType) {
    engine::Scene scene;
    engine::SceneObject* o = scene.CreateObject("o");
    auto* unrelated = o->Add<Unrelated>();
    auto* mixed = o->Add<Mixed>();
    auto* derived = o->Add<Derived>();
    EXPECT_EQ(o->Get<Unrelated>(), unrelated);
    EXPECT_EQ(o->Get<Mixin>(), static_cast<Mixin*>(mixed));
    EXPECT_EQ(o->Get<Base>(), derived);
    EXPECT_EQ(o->Get<Twice>(), nullptr);
    engine::Destroy(derived);
    EXPECT_EQ(o->Get<Base>(), nullptr);  // destroyed already reads as gone
    std::vector<engine::Behaviour*> all;
    o->GetAllInChildren(all);
    EXPECT_EQ(all, (std::vector<engine::Behaviour*>{unrelated, mixed}));
}

}  // namespace
