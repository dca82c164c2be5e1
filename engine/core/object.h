// engine::Object and engine::Ref<T>: every scene object and behaviour owns a slot (index + generation)
// in one registry. A Ref stores the slot and reads empty once its target has been removed, which happens
// at the end of the frame in which it was destroyed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/block_pool.h"

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Scene objects and components come and go all run long: their storage is reused (each is still
    // constructed afresh, with a slot and generation of its own).
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Give(p, size); }

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }
    // Room for this many objects alive at once, made now: the slot table never grows (or creeps up in
    // resident memory) below that. More still fit, by growing.
    static void ReserveSlots(std::size_t count);
    // Slots the table holds, used or free (it never shrinks: a freed slot keeps its generation).
    static std::size_t SlotCapacity();
    // Live objects in the registry (for leak checks in tests and telemetry).
    static std::size_t LiveCount();
    // The object in a slot if the generation still matches, else nullptr.
    static Object* Resolve(std::uint32_t slot, std::uint32_t generation);

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, fields are assigned from raw pointers
        if (target) {
            const Object* o = target;
            slot_ = o->slot();
            generation_ = o->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(slot_, generation_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { generation_ = 0; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  // 0 never names a live object
};

}  // namespace engine
