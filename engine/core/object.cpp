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
