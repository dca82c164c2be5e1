// A session made in two steps, the first on a worker thread while the frame thread is busy elsewhere (the
// window's start), plays exactly the game a session made in one step plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "app/headless_driver.h"
#include "app/session.h"
#include "tests/app/game_fixture.h"

namespace {

using game_test::GameTest;
using game_test::ReadTelemetry;

// Plays 900 autoplay frames twice, first with a session from Create, then with one that a worker
// thread opens and boots, and compares the telemetry of the two runs line by line. Between the
// runs the stored record and the process-wide state are wiped, so that both start alike. A last
// test asks an opened but unbooted session to save on quit.
class SessionTest : public GameTest {
protected:
    void ForgetTheRecord() {
        game_test::ResetProcessState();
        for (const char* name : {"trundlo.db", "trundlo.db-wal", "trundlo.db-shm"})
            std::filesystem::remove(dir.Path() / name);
    }
};

TEST_F(SessionTest, OpenedOnAWorkerAndBootedLaterItPlaysTheSameGame) {
    auto options = BaseOptions();
    options.autoplay = true;
    options.frames = 900;
    options.telemetry = (dir.Path() / "one_step.jsonl").string();
    std::string error;
    {
        // The block destroys the driver and the session before ForgetTheRecord resets the state
        // and deletes the database files.
        auto session = app::Session::Create(options, 540, 960, error);
        ASSERT_TRUE(session) << error;
        app::HeadlessDriver driver(*session, options);
        ASSERT_EQ(driver.Run(), 0);
    }
    ForgetTheRecord();
    auto twoSteps = options;
    twoSteps.telemetry = (dir.Path() / "two_steps.jsonl").string();
    {
        std::string workerError;
        auto opening = std::async(std::launch::async, [&] {
            auto s = app::Session::Open(twoSteps, 540, 960, workerError);
            if (s) s->Boot();
            return s;
        });
        // get() waits for the worker and hands the session to this thread, so workerError, which
        // the lambda fills by reference, is read only once the worker is done.
        auto session = opening.get();
        ASSERT_TRUE(session) << workerError;
        session->Boot();  // a second boot changes nothing
        app::HeadlessDriver driver(*session, twoSteps);
        ASSERT_EQ(driver.Run(), 0);
    }
    const auto a = ReadTelemetry(options.telemetry), b = ReadTelemetry(twoSteps.telemetry);
    ASSERT_EQ(a.size(), b.size());
    // Two empty files would also compare equal, so a minimum length is required.
    ASSERT_GT(a.size(), 800u);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].json, b[i].json) << "first difference at line " << i;
}

TEST_F(SessionTest, AnOpenedSessionThatNeverBootsEndsWithoutAGameToSave) {
    auto options = BaseOptions();
    std::string error;
    auto session = app::Session::Open(options, 540, 960, error);
    ASSERT_TRUE(session) << error;
    EXPECT_TRUE(session->SaveOnQuit()) << session->SaveProblem();
    EXPECT_TRUE(session->SaveProblem().empty());
}

}  // namespace
