// The record as a player relies on it: a run and a purchase are kept the moment they happen, so a game
// killed right after still has them; a damaged record is kept aside before it is rewritten; a second game
// on one data folder is turned away; and a save that fails is said at exit, with a non-zero exit code.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/input/input.h"
#include "platform/data_directory.h"
#include "platform/local_platform.h"
#include "platform/sqlite_prefs_store.h"
#include "tests/app/game_fixture.h"

namespace game_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "65Y5M-6XI2X-F2Q2R";

class RecordSavesTest : public GameTest {
protected:
    platform::SqlitePrefsStore Store() {
        return platform::SqlitePrefsStore(
            std::make_shared<platform::SqliteWriter>(platform::OpenGameDatabase(dir.Path())));
    }

    // Plays script in a forked game. At the first frame after which moment() holds, the child waits until
    // its writer has taken what was queued (no flush, no quit), sends report() and is killed with SIGKILL.
    // Returns the report; empty when the moment never came.
    std::string KillRightAfter(const std::string& script, const std::function<bool()>& moment,
                               const std::function<std::string()>& report) {
        app::Options options = BaseOptions();
        options.script = Write("script.txt", script).string();
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            engine::Log::SetStderr(false);
            std::string error;
            auto session = app::Session::Create(options, 540, 960, error);
            if (!session) _exit(3);
            app::HeadlessDriver::FrameHooks hooks;
            hooks.before = [] { engine::Input::BeginFrame(); };
            hooks.after = [&] {
                if (!moment()) return;
                session->platform().writer->WaitIdle();
                const std::string text = report();
                if (write(fds[1], text.data(), text.size()) < 0) _exit(5);
                for (;;) pause();
            };
            app::HeadlessDriver driver(*session, options, std::move(hooks));
            driver.Run();
            _exit(4);
        }
        close(fds[1]);
        char buffer[256];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        close(fds[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (n <= 0) {
            ADD_FAILURE() << "the moment never came; child status " << status;
            return "";
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        return std::string(buffer, static_cast<std::size_t>(n));
    }

    // A launch on the folder, run until the game scene has loaded the record.
    std::unique_ptr<app::Session> Launch() {
        ResetProcessState();
        std::string error;
        auto session = app::Session::Create(BaseOptions(), 540, 960, error);
        EXPECT_TRUE(session) << error;
        for (int i = 0; session && !DataControl::_instance && i < 45 * 10; ++i) session->Frame(1.0f / 45);
        EXPECT_TRUE(DataControl::_instance);
        return session;
    }

    // What a fresh launch on the folder loads.
    std::string Relaunch() {
        auto session = Launch();
        return Values();
    }

    static std::string Values() {
        return "last " + std::to_string(DataControl::RECORD_LAST) + " best " +
               std::to_string(DataControl::RECORD_BEST) + " coins " +
               std::to_string(DataControl::PLAYER_COIN) + " skin " +
               std::to_string(DataControl::PLAYER_CURRENT_SKIN) + " owns4 " +
               std::to_string(DataControl::PLAYER_SKIN_BAG[4]);
    }
};

TEST_F(RecordSavesTest, AGameKilledRightAfterAGameOverKeepsThatRun) {
    const std::string atGameOver = KillRightAfter(
        "ads rewarded offline\nwait 3\ntap TapToStart\nuntil state == GAME within 5\nwait 120\n",
        [] { return StageControl::_instance && StageControl::_instance->isGameover; }, Values);
    ASSERT_FALSE(atGameOver.empty());
    EXPECT_NE(atGameOver.rfind("last 0 ", 0), 0u) << "the run should have a distance: " << atGameOver;
    EXPECT_EQ(Relaunch(), atGameOver);
}

TEST_F(RecordSavesTest, AGameKilledRightAfterAPurchaseKeepsIt) {
    { Store().SetString(kKey, "3%9%3,9,0,0,0,0,0,0,0,0%0%1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0%1%1%900"); }
    const std::string afterPurchase = KillRightAfter(
        "wait 3\ntap SkinsButton\nwait 2.5\ntap SkinItem4/BuyButton\nwait 60\n",
        [] { return DataControl::PLAYER_SKIN_BAG[4] == 1; }, Values);
    ASSERT_FALSE(afterPurchase.empty());
    EXPECT_EQ(afterPurchase, "last 3 best 9 coins 400 skin 4 owns4 1");
    EXPECT_EQ(Relaunch(), afterPurchase);
}

TEST_F(RecordSavesTest, ADamagedRecordIsKeptAsideBeforeItIsRewritten) {
    const std::string damaged = "12%40%5,6%2%1,1,x,1%1%0%777";
    { Store().SetString(kKey, damaged); }
    {
        auto session = Launch();
        EXPECT_EQ(DataControl::RECORD_BEST, 40);
    }
    auto prefs = Store();
    const auto kept = prefs.Damaged();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].key, kKey);
    EXPECT_EQ(kept[0].value, damaged);  // the coins and skins after the bad entry are still there
    EXPECT_FALSE(kept[0].at.empty());
    const std::string rewritten = prefs.GetString(kKey, "");
    EXPECT_NE(rewritten, damaged);
    EXPECT_EQ(rewritten.rfind("12%40%", 0), 0u) << rewritten;
}

TEST_F(RecordSavesTest, ASecondGameOnTheSameFolderIsTurnedAway) {
    std::string error;
    auto first = app::Session::Create(BaseOptions(), 540, 960, error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(app::Session::Create(BaseOptions(), 540, 960, error));
    EXPECT_EQ(error, "the game is already running with the data folder " + dir.Path().string());
}

TEST_F(RecordSavesTest, AHeadlessRunWhoseSaveFailsSaysSoAndExitsNonZero) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    app::Options options = BaseOptions();
    options.script = Write("script.txt", "wait 3\ntap TapToStart\nwait 2\n").string();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        engine::Log::SetStderr(false);
        signal(SIGXFSZ, SIG_IGN);
        std::string error;
        auto session = app::Session::Create(options, 540, 960, error);
        if (!session) _exit(3);
        // The disk fills: from here on the database's log cannot grow.
        session->platform().writer->WaitIdle();
        std::error_code ec;
        const auto wal = fs::file_size(dir.Path() / "trundlo.db-wal", ec);
        const rlimit limit{static_cast<rlim_t>(ec ? 0 : wal), RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        app::HeadlessDriver driver(*session, options);
        const int code = driver.Run();
        std::cout.flush();
        _exit(code);
    }
    close(fds[1]);
    std::string output;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_NE(output.find("trundlo: the record could not be saved (could not write"), std::string::npos)
        << output;
    EXPECT_NE(output.find(", NOT SAVED: the record could not be saved"), std::string::npos) << output;
}

}  // namespace
}  // namespace game_test
