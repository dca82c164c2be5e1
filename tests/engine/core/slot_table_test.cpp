// The Ref slot table made large at load: it hands slots out in the order it would have without the room
// made (freed slots first, then fresh ones counting up), so everything keyed by slot plays the same, and a
// reused slot still reads empty through an old Ref.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"

namespace {

TEST(SlotTable, RoomMadeAtLoadKeepsTheOrderOfSlotsAndOldRefsDead) {
    engine::Time::Reset();
    engine::Scene scene;
    engine::SceneObject* gone = scene.CreateObject("gone");
    const std::uint32_t goneSlot = gone->slot();
    engine::Ref<engine::SceneObject> old = gone;
    engine::Destroy(gone);
    scene.Frame(1 / 45.f);
    ASSERT_FALSE(old);

    const std::size_t had = engine::Object::SlotCapacity();
    engine::Object::ReserveSlots(had + 200);
    EXPECT_EQ(engine::Object::SlotCapacity(), had + 200);

    // The slot freed last comes first, as it did before; old Refs to it stay empty.
    engine::SceneObject* next = scene.CreateObject("next");
    EXPECT_EQ(next->slot(), goneSlot);
    EXPECT_FALSE(old);
    EXPECT_TRUE(engine::Ref<engine::SceneObject>(next));

    // Then the other freed ones (from whatever ran before), then the new room from the old end upwards.
    std::vector<std::uint32_t> fresh;
    for (std::size_t i = 0; i < had + 200 && fresh.size() < 10; ++i) {
        const std::uint32_t s = scene.CreateObject("o")->slot();
        if (s > had) fresh.push_back(s);
    }
    ASSERT_EQ(fresh.size(), 10u);
    for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(fresh[i], had + 1 + i);
    EXPECT_EQ(engine::Object::SlotCapacity(), had + 200) << "the table did not grow";

    engine::Object::ReserveSlots(10);  // less than it has: nothing changes
    EXPECT_EQ(engine::Object::SlotCapacity(), had + 200);
}

}  // namespace
