// engine::InplaceFunction<R(Args...), Bytes>: a move-only callable kept inside the object itself, never on
// the heap. A callable larger than Bytes is a compile error rather than a silent allocation, so storage
// that holds one (a tween slot) can be reused frame after frame without touching the allocator. An empty
// std::function or a null function pointer makes an empty InplaceFunction, as it would a std::function.
#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Bytes>
class InplaceFunction;

namespace detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
template <class S, std::size_t B>
struct IsStdFunction<InplaceFunction<S, B>> : std::true_type {};
}  // namespace detail

template <class R, class... Args, std::size_t Bytes>
class InplaceFunction<R(Args...), Bytes> {
public:
    static constexpr std::size_t kBytes = Bytes;

    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> &&
                                       std::is_invocable_r_v<R, D&, Args...>>>
    InplaceFunction(F&& f) {
        static_assert(sizeof(D) <= Bytes, "callable too large for this InplaceFunction: raise its Bytes");
        static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned callable");
        static_assert(std::is_nothrow_move_constructible_v<D>, "the callable must move without throwing");
        if constexpr (std::is_pointer_v<D> || detail::IsStdFunction<D>::value) {
            if (!f) return;
        }
        ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
        ops_ = &kOps<D>;
    }

    InplaceFunction(InplaceFunction&& o) noexcept { MoveFrom(o); }
    InplaceFunction& operator=(InplaceFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            MoveFrom(o);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    R operator()(Args... args) { return ops_->call(buffer_, std::forward<Args>(args)...); }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* to, void* from);  // move-constructs into to and destroys from
        void (*destroy)(void*);
    };
    template <class D>
    static constexpr Ops kOps = {
        [](void* p, Args&&... a) -> R { return std::invoke(*static_cast<D*>(p), std::forward<Args>(a)...); },
        [](void* to, void* from) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* p) { static_cast<D*>(p)->~D(); },
    };

    void MoveFrom(InplaceFunction& o) noexcept {
        if (!o.ops_) return;
        o.ops_->move(buffer_, o.buffer_);
        ops_ = o.ops_;
        o.ops_ = nullptr;
    }
    void Reset() {
        // cleared first, so a callable whose destructor drops the last hold on this one's owner finds it
        // empty
        const Ops* ops = ops_;
        ops_ = nullptr;
        if (ops) ops->destroy(buffer_);
    }

    alignas(std::max_align_t) unsigned char buffer_[Bytes];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
