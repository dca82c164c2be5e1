// engine::Memory: the "full memory collection" a game asks for after it has freed a lot at once (the end
// of a run). Without a garbage collector there is nothing to collect; what is left to do is to give the
// freed pages back to the system, so that the resident size follows what is live instead of keeping the
// high-water mark of the busiest moment so far. The scene runs a requested collection once, at the end of
// the frame, after its deferred destruction has freed the objects.
#pragma once

namespace engine {

class Memory {
public:
    using Collector = void (*)();

    // Hands the allocator's free pages back to the system, now.
    static void Collect() { collector_(); }
    // Something more that keeps free storage of its own and trims it when the allocator's pages go back
    // (the physics library's kept blocks); a few at most, added once each.
    static void AddTrimmer(Collector trimmer);
    // Replaces what Collect does (tests count the collections); nullptr restores the allocator's.
    static void SetCollector(Collector collector) { collector_ = collector ? collector : &ReturnFreePages; }

private:
    static void ReturnFreePages();
    static inline Collector collector_ = &ReturnFreePages;
};

}  // namespace engine
