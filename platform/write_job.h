// platform::WriteJob: one queued write of the storage writer. A write that carries little (an id and a
// number, an event's name and time) is kept inside the queue's item itself, so logging it during play asks
// the heap for nothing; a larger one (a whole record, a table of values) goes on the heap as before.
#pragma once
#include <cstddef>

#include "engine/core/small_function.h"

namespace platform {

class Database;

// Room for the largest write the game queues during play (an event row: its statements, its time and its
// name).
constexpr std::size_t kWriteInPlaceBytes = 176;
using WriteJob = engine::SmallFunction<bool(Database&), kWriteInPlaceBytes>;
// Whether a write is kept in place: the writes the game queues in play assert it where they are made.
template <class F>
constexpr bool kWriteFitsInPlace = engine::kFitsInPlace<F, kWriteInPlaceBytes>;

}  // namespace platform
