// Log lines written from several threads at once (the workers that build the game beside the window, and
// the frame thread) arrive whole and all of them.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LogTest, LinesFromManyThreadsArriveWholeAndAll) {
    engine::Log::SetStderr(false);
    engine::Log::Capture capture;
    constexpr int kThreads = 4, kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                engine::Log::Line("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (std::thread& t : threads) t.join();
    engine::Log::SetStderr(true);
    ASSERT_EQ(capture.Lines().size(), static_cast<std::size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : capture.Lines()) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(i, next[static_cast<std::size_t>(t)]++) << "each thread's lines keep their order";
    }
}

}  // namespace
