// The slot registry behind Ref<T>: a freed slot bumps its generation so stale refs read empty.
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

Object::Object() {
    Registry& r = registry();
    if (r.free.empty()) {
        r.slots.push_back(Slot{});
        slot_ = static_cast<std::uint32_t>(r.slots.size() - 1);
    } else {
        slot_ = r.free.back();
        r.free.pop_back();
    }
    Slot& s = r.slots[slot_];
    s.object = this;
    generation_ = s.generation;
    ++r.live;
}

Object::~Object() {
    Registry& r = registry();
    Slot& s = r.slots[slot_];
    s.object = nullptr;
    if (++s.generation == 0) s.generation = 1;
    r.free.push_back(slot_);
    --r.live;
}

void Object::ReserveSlots(std::size_t count) {
    Registry& r = registry();
    if (r.slots.size() >= count + 1) return;
    // Every new slot goes on the free list at once, lowest first out, in the order fresh slots would have
    // been handed out: the table is written once, now, and never reallocates below the count.
    r.slots.reserve(count + 1);
    r.free.reserve(count + 1);
    const auto from = static_cast<std::uint32_t>(r.slots.size());
    const auto to = static_cast<std::uint32_t>(count + 1);
    r.slots.resize(to);
    std::vector<std::uint32_t> fresh;
    fresh.reserve(to - from);
    for (std::uint32_t s = to; s-- > from;) fresh.push_back(s);
    // Slots freed before stay ahead of the fresh ones, as they would have been taken first.
    fresh.insert(fresh.end(), r.free.begin(), r.free.end());
    r.free.swap(fresh);
}

std::size_t Object::SlotCapacity() {
    return registry().slots.size() - 1;
}

std::size_t Object::LiveCount() {
    return registry().live;
}

Object* Object::Resolve(std::uint32_t slot, std::uint32_t generation) {
    Registry& r = registry();
    if (slot >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
