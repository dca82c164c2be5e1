// engine::ComponentCast<T>(p): what dynamic_cast<T*>(p) answers, remembered per concrete class. A failed
// dynamic_cast walks the class tree and compares type names character by character, and the component
// lookups (Get<T>, GetAllInChildren<T>) ask the same few questions of the same few classes all run long.
// The answer for one concrete class never changes: whether it holds a T (once, unambiguously) and where
// that T sits inside the whole object. Each thread keeps its own memo, so no lock is needed. (A class with
// virtual bases, asked about from its own constructor, would sit differently than when whole; no component
// derives virtually, and none is looked up before it is built.)
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {
namespace detail {

// For one target type: concrete classes already asked about and the target's place in each.
struct CastMemo {
    static constexpr std::size_t kSlots = 32;  // a power of two; a full memo falls back to dynamic_cast
    static constexpr std::int32_t kNone = INT32_MIN;
    const std::type_info* type[kSlots] = {};
    std::int32_t offset[kSlots] = {};  // of the target from the start of the whole object, or kNone
    std::size_t used = 0;

    static std::size_t Home(const std::type_info* t) {
        return (reinterpret_cast<std::uintptr_t>(t) >> 4) & (kSlots - 1);
    }
};

}  // namespace detail

template <class T, class From>
T* ComponentCast(From* p) {
    static_assert(std::is_polymorphic_v<From>, "ComponentCast needs a class with virtual functions");
    using To = std::remove_cv_t<T>;
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<To, std::remove_cv_t<From>> && std::is_convertible_v<From*, T*>) {
        return p;  // an upcast needs no look-up
    } else {
        thread_local detail::CastMemo memo;
        // Both are read from the object's virtual table: no walk of the class tree.
        const std::type_info* type = &typeid(*p);
        using Whole = std::conditional_t<std::is_const_v<From>, const void*, void*>;
        Byte* whole = static_cast<Byte*>(dynamic_cast<Whole>(p));
        std::size_t i = detail::CastMemo::Home(type);
        for (std::size_t probe = 0; probe < detail::CastMemo::kSlots; ++probe) {
            if (memo.type[i] == type) {
                const std::int32_t at = memo.offset[i];
                return at == detail::CastMemo::kNone ? nullptr : reinterpret_cast<T*>(whole + at);
            }
            if (!memo.type[i]) break;
            i = (i + 1) & (detail::CastMemo::kSlots - 1);
        }
        T* found = dynamic_cast<T*>(p);
        // Kept only while the memo is under three quarters full, so that every search ends at an empty slot.
        if (!memo.type[i] && memo.used < detail::CastMemo::kSlots * 3 / 4) {
            memo.type[i] = type;
            memo.offset[i] = found ? static_cast<std::int32_t>(reinterpret_cast<const char*>(found) -
                                                               static_cast<const char*>(whole))
                                   : detail::CastMemo::kNone;
            ++memo.used;
        }
        return found;
    }
}

}  // namespace engine
