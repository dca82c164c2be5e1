// One smoke test of the real windowed path: the offscreen render test again, in a child process under
// xvfb-run with SDL's X11 driver. X tests take a shared lock: parallel Xvfb servers race.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/app/xvfb_child.h"

namespace {

TEST(X11SmokeTest, RenderTestPassesUnderXvfbWithTheX11Driver) {
    if (!xvfb_test::XvfbInstalled()) GTEST_SKIP() << "xvfb-run / Xvfb not installed";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    const xvfb_test::ChildResult child = xvfb_test::RunUnderXvfb(
        {self, "--gtest_filter=GlRenderTest.SmallSceneHasTheExpectedColoursInPlace"},
        std::string(TRUNDLO_BINARY_DIR) + "/x11_smoke_test.log",
        {"SDL_VIDEODRIVER=", "TRUNDLO_RENDER_TEST_", "ASAN_OPTIONS="},
        // Mesa's GLX driver is unloaded with the X connection, and the leak checker then reports its
        // allocations under an unknown module: the child checks rendering, not leaks.
        {"ASAN_OPTIONS=detect_leaks=0", "TRUNDLO_RENDER_TEST_DRIVER=x11",
         "TRUNDLO_RENDER_TEST_PNG=render_test_x11.png"});
    ASSERT_TRUE(child.started) << "cannot start xvfb-run";
    const std::string& out = child.output;
    const int status = child.status;
    ASSERT_TRUE(WIFEXITED(status)) << out;
    // No GL under X either (no GPU stack at all): that is a skip, not a failure.
    if (out.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << "the X11 render test skipped:\n" << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace
