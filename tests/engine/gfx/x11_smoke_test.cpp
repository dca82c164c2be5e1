// One smoke test of the real windowed path: the offscreen render test again, in a child process under
// xvfb-run with SDL's X11 driver. X tests take a shared lock: parallel Xvfb servers race.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string FindInPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

TEST(X11SmokeTest, RenderTestPassesUnderXvfbWithTheX11Driver) {
    const std::string xvfbRun = FindInPath("xvfb-run");
    if (xvfbRun.empty() || FindInPath("Xvfb").empty()) GTEST_SKIP() << "xvfb-run / Xvfb not installed";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    const std::string log = std::string(TRUNDLO_BINARY_DIR) + "/x11_smoke_test.log";
    // One Xvfb at a time across the X tests (released when the test process ends or closes it).
    const int lock =
        open((std::string(TRUNDLO_BINARY_DIR) + "/x11_tests.lock").c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    std::vector<std::string> args = {
        xvfbRun, "-a",
        "-s",    "-screen 0 1024x1280x24",
        self,    "--gtest_filter=GlRenderTest.SmallSceneHasTheExpectedColoursInPlace"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("SDL_VIDEODRIVER=", 0) == 0 || kv.rfind("TRUNDLO_RENDER_TEST_", 0) == 0) continue;
        if (kv.rfind("ASAN_OPTIONS=", 0) == 0) continue;
        env.push_back(kv);
    }
    // Mesa's GLX driver is unloaded with the X connection, and the leak checker then reports its
    // allocations under an unknown module: the child checks rendering, not leaks.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    env.push_back("TRUNDLO_RENDER_TEST_DRIVER=x11");
    env.push_back("TRUNDLO_RENDER_TEST_PNG=render_test_x11.png");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, xvfbRun.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(rc, 0) << "cannot start xvfb-run";
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(lock);

    std::ifstream in(log);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status)) << out;
    // No GL under X either (no GPU stack at all): that is a skip, not a failure.
    if (out.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << "the X11 render test skipped:\n" << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace
