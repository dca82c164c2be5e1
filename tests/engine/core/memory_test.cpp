// A requested memory collection runs once, at the very end of its frame, when the objects destroyed in
// that frame are already gone.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/core/memory.h"

namespace {

engine::Scene* g_scene = nullptr;
std::vector<std::size_t> g_objectsAtCollection;

void CountingCollector() {
    g_objectsAtCollection.push_back(g_scene ? g_scene->objectCount() : 0);
}

class MemoryCollection : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        g_scene = &scene;
        g_objectsAtCollection.clear();
        engine::Memory::SetCollector(&CountingCollector);
    }
    void TearDown() override {
        engine::Memory::SetCollector(nullptr);
        g_scene = nullptr;
    }
    engine::Scene scene;
};

// Asks for a collection from an end-of-frame routine after destroying a batch, as the end of a run does.
class Flusher : public engine::Behaviour {
public:
    engine::Node* batch = nullptr;
    void Flush() { StartRoutine(FlushAtEndOfFrame()); }

private:
    engine::Routine FlushAtEndOfFrame() {
        co_await engine::WaitEndOfFrame{};
        const auto& children = batch->children();
        for (std::size_t i = children.size(); i-- > 0;) engine::Destroy(&children[i]->object());
        scene().RequestMemoryCollection();
    }
};

TEST_F(MemoryCollection, RunsOnceAfterTheFramesDestructionAndNotBefore) {
    auto* flusher = scene.CreateObject("Flusher")->Add<Flusher>();
    flusher->batch = &scene.CreateObject("Batch")->node();
    for (int i = 0; i < 50; ++i) scene.CreateObject("Piece", flusher->batch);
    scene.Frame(0.02f);
    ASSERT_TRUE(g_objectsAtCollection.empty()) << "nothing asked, nothing collected";
    const std::size_t withoutPieces = scene.objectCount() - 50;

    flusher->Flush();
    scene.RequestMemoryCollection();  // asked twice in one frame: still one collection
    scene.Frame(0.02f);
    ASSERT_EQ(g_objectsAtCollection.size(), 1u);
    EXPECT_EQ(g_objectsAtCollection[0], withoutPieces) << "the destroyed pieces are freed before it runs";

    for (int i = 0; i < 5; ++i) scene.Frame(0.02f);
    EXPECT_EQ(g_objectsAtCollection.size(), 1u) << "a request is served once";
}

TEST_F(MemoryCollection, TheAllocatorsCollectorIsRestoredAndSafeToRunAnyTime) {
    engine::Memory::SetCollector(nullptr);
    std::vector<std::vector<char>> blocks(2000, std::vector<char>(512, 'x'));
    blocks.erase(blocks.begin() + 1, blocks.end() - 1);  // leaves holes between live blocks
    engine::Memory::Collect();
    EXPECT_EQ(blocks.front()[511], 'x') << "live memory is untouched";
    EXPECT_EQ(blocks.back()[0], 'x');
    EXPECT_TRUE(g_objectsAtCollection.empty()) << "the counting collector is no longer the one called";
}

}  // namespace
