// engine::SmallFunction<R(Args...), Bytes>: a callable kept inside the object when it fits in Bytes (and
// moves without throwing), and in a std::function on the heap when it does not. The closures a frame hands
// to a queue (an advert's outcome, a write of an id and a number) are small: kept in place, queueing them
// asks the heap for nothing, while a large one still works as before. Moving one never allocates.
#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/inplace_function.h"

namespace engine {

// Whether a callable of type F is kept in place by a SmallFunction of Bytes: code that must not allocate
// asserts it where it makes the closure.
template <class F, std::size_t Bytes>
constexpr bool kFitsInPlace =
    sizeof(F) <= Bytes && alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

template <class Signature, std::size_t Bytes>
class SmallFunction;

template <class R, class... Args, std::size_t Bytes>
class SmallFunction<R(Args...), Bytes> {
public:
    static constexpr std::size_t kBytes = Bytes;

    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}
    template <
        class F, class D = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    SmallFunction(F&& f) {
        if constexpr (kFitsInPlace<D, Bytes>)
            small_ = InplaceFunction<R(Args...), Bytes>(std::forward<F>(f));
        else
            large_ = std::function<R(Args...)>(std::forward<F>(f));
    }

    explicit operator bool() const { return static_cast<bool>(small_) || static_cast<bool>(large_); }
    // An empty one throws std::bad_function_call, as a std::function does.
    R operator()(Args... args) {
        if (small_) return small_(std::forward<Args>(args)...);
        return large_(std::forward<Args>(args)...);
    }
    bool IsInPlace() const { return static_cast<bool>(small_); }

private:
    InplaceFunction<R(Args...), Bytes> small_;
    std::function<R(Args...)> large_;
};

}  // namespace engine
