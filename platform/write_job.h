// platform::WriteJob: one queued write of the storage writer. A write that carries little (an id and a
// number, an event's name and time) is kept inside the queue's item itself, so logging it during play asks
// the heap for nothing; a larger one (a whole record, a table of values) goes on the heap as before.
#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/inplace_function.h"

namespace platform {

class Database;

// Room for the largest write the game queues during play (an event row: its statements, its time and its
// name).
constexpr std::size_t kWriteInPlaceBytes = 176;
// Whether a write is kept in place: the writes the game queues in play assert it where they are made.
template <class F>
constexpr bool kWriteFitsInPlace =
    sizeof(F) <= kWriteInPlaceBytes &&
    alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

class WriteJob {
public:
    static constexpr std::size_t kInlineBytes = kWriteInPlaceBytes;
    using Small = engine::InplaceFunction<bool(Database&), kInlineBytes>;
    using Large = std::function<bool(Database&)>;

    WriteJob() = default;
    WriteJob(std::nullptr_t) {}
    template <
        class F, class D = std::decay_t<F>,
        class = std::enable_if_t<!std::is_same_v<D, WriteJob> && std::is_invocable_r_v<bool, D&, Database&>>>
    WriteJob(F&& f) {
        if constexpr (kWriteFitsInPlace<D>)
            small_ = Small(std::forward<F>(f));
        else
            large_ = Large(std::forward<F>(f));
    }

    explicit operator bool() const { return static_cast<bool>(small_) || static_cast<bool>(large_); }
    // False when it failed; an empty job has nothing to fail.
    bool operator()(Database& db) {
        if (small_) return small_(db);
        return !large_ || large_(db);
    }
    // Kept in place (for tests: a run's writes must not reach the heap).
    bool IsInline() const { return static_cast<bool>(small_); }

private:
    Small small_;
    Large large_;
};

}  // namespace platform
