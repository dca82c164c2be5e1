// A callable kept in place when it fits and on the heap when it does not: both run with their captures,
// survive the moves a growing queue makes, and a callable that cannot move without throwing is never kept
// in place.
#include "engine/core/small_function.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using Task = engine::SmallFunction<int(int), 48>;

struct ThrowingMove {
    int base = 0;
    ThrowingMove() = default;
    ThrowingMove(const ThrowingMove&) = default;
    ThrowingMove(ThrowingMove&& o) noexcept(false) : base(o.base) {}
    int operator()(int x) const { return base + x; }
};

TEST(SmallFunction, SmallCallablesStayInPlaceOthersGoToTheHeapAndAllRunAfterMoves) {
    std::array<char, 64> big{};
    big[0] = 7;
    ThrowingMove throwing;
    throwing.base = 9;
    std::vector<Task> queue;
    queue.emplace_back([n = 1](int x) { return x + n; });
    queue.emplace_back([text = std::string(40, 'x')](int x) { return x + static_cast<int>(text.size()); });
    queue.emplace_back([big](int x) { return x + big[0]; });
    queue.emplace_back(throwing);
    queue.emplace_back(std::function<int(int)>([](int x) { return -x; }));
    const bool inPlace[] = {true, true, false, false, true};
    const int results[] = {11, 50, 17, 19, -10};
    // The queue grows and moves every task several times over.
    for (int i = 0; i < 100; ++i) queue.emplace_back([](int x) { return x; });
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(queue[i].IsInPlace(), inPlace[i]);
        EXPECT_EQ(queue[i](10), results[i]);
    }
}

TEST(SmallFunction, EmptyOnesAreEmptyAndACaptureIsReleasedOnceWithItsLastHolder) {
    EXPECT_FALSE(static_cast<bool>(Task()));
    EXPECT_FALSE(static_cast<bool>(Task(nullptr)));
    EXPECT_FALSE(static_cast<bool>(Task(std::function<int(int)>())));

    auto held = std::make_shared<int>(3);
    {
        Task a([held](int x) { return x * *held; });
        EXPECT_EQ(held.use_count(), 2);
        Task b = std::move(a);
        EXPECT_FALSE(static_cast<bool>(a));
        EXPECT_EQ(held.use_count(), 2);
        EXPECT_EQ(b(2), 6);
    }
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
