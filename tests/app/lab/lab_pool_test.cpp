// Jobs in forked processes: answers in job order, a crashed job reported (not taken for an answer), and
// nothing a job changes reaching the parent or another job.
#include "app/lab/lab_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

int counter = 0;  // a process-wide value, as the engine's statics are

TEST(LabPoolTest, AnswersComeInJobOrderAndACrashIsReported) {
    std::vector<std::string> failures;
    std::size_t lastDone = 0;
    const auto answers = lab::RunForked(
        6, 3,
        [](std::size_t i) -> std::string {
            counter += 1;  // every job sees the parent's 0, never a sibling's change
            if (i == 3) std::abort();
            if (i == 4) std::_Exit(5);
            return "job " + std::to_string(i) + " counter " + std::to_string(counter);
        },
        [&](const lab::PoolProgress& p) {
            EXPECT_EQ(p.total, 6u);
            EXPECT_EQ(p.done, lastDone + 1);
            lastDone = p.done;
        },
        failures);
    ASSERT_EQ(answers.size(), 6u);
    for (std::size_t i : {0u, 1u, 2u, 5u}) EXPECT_EQ(answers[i], "job " + std::to_string(i) + " counter 1");
    EXPECT_FALSE(answers[3]);
    EXPECT_FALSE(answers[4]);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(lastDone, 6u);
    ASSERT_EQ(failures.size(), 2u);
    std::sort(failures.begin(), failures.end());
    EXPECT_NE(failures[0].find("run 3"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("signal"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("run 4"), std::string::npos) << failures[1];
    EXPECT_NE(failures[1].find("exit code 5"), std::string::npos) << failures[1];
}

TEST(LabPoolTest, ALongAnswerArrivesWhole) {
    std::vector<std::string> failures;
    const auto answers = lab::RunForked(
        2, 2, [](std::size_t i) { return std::string(200000 + i, 'x'); }, {}, failures);
    EXPECT_TRUE(failures.empty());
    ASSERT_TRUE(answers[1]);
    EXPECT_EQ(answers[1]->size(), 200001u);
}

}  // namespace
