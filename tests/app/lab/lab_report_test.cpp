// The HTML report: one page that needs nothing from outside, and that a real browser draws with every chart
// in its box. The browser check needs headless Chromium (scripts/deps installs it) and is skipped, saying
// so, where none can start.
#include "app/lab/lab_report.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <fstream>

#include "tests/platform/temp_dir.h"
#include "tests/support/child_process.h"

namespace {

// A small lab of two players on two tunings, every death cause present.
lab::LabSummary Fixture() {
    // Twenty runs for two players on two tunings give 80 results, built by arithmetic alone, so
    // the page is the same each time.
    lab::LabInfo info;
    info.runs = 20;
    info.players.resize(2);
    info.players[0].name = "perfect";
    info.players[1].name = "idle";
    info.players[1].takeContinue = false;
    // The second name holds the three characters that HTML must escape; the test below looks for
    // their escaped form.
    info.tunings = {{"default", {}}, {"slow <&> wagons", {}}};
    info.skinPrices = {0, 200, 500, 1000};
    // The cause is picked by i % 4, so each of the four occurs five times in every group of twenty
    // runs.
    const char* deaths[] = {"wagon", "juggernaut", "other", "cut"};
    std::vector<lab::RunResult> runs;
    for (std::uint64_t i = 0; i < 20; ++i) {
        for (const lab::PlayerChoice& p : info.players) {
            for (const lab::TuningChoice& t : info.tunings) {
                lab::RunResult r;
                r.run = i;
                r.player = p.name;
                r.takeContinue = p.takeContinue;
                r.tuning = t.name;
                // The product is taken before the remainder: for run 14, 14 * 37 = 518 leaves 18,
                // so idle gets 118 and perfect 418. The tuning has no part in it, so paired runs
                // do not differ in distance.
                r.distance = static_cast<int>(100 + i * 37 % 500 + (p.name == "idle" ? 0 : 300));
                r.seconds = r.distance / 25.0;
                r.coins = 10 + static_cast<int>(i % 7);
                r.boosts = 1;
                r.death = deaths[i % 4];
                // Integer division: a distance of 418 gives level 1 + 2 = 3.
                r.level = 1 + r.distance / 150;
                runs.push_back(r);
            }
        }
    }
    return lab::Summarise(info, runs);
}

TEST(LabReportTest, ThePageIsSelfContainedAndEscapesNames) {
    const std::string html = lab::ReportHtml(Fixture());
    for (const char* outside : {"<script", " src=", "href=", "@import", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    EXPECT_NE(html.find("slow &lt;&amp;&gt; wagons"), std::string::npos);
    // Both checks are needed, because a page could escape the name in one place and print it raw
    // in another.
    EXPECT_EQ(html.find("slow <&> wagons"), std::string::npos);
    for (const lab::ChartBox& box : lab::ReportCharts())
        EXPECT_NE(html.find("id=\"" + box.id + "\""), std::string::npos) << box.id;
    // This searches the whole page, so no word in the report or in the fixture's names may contain
    // these three letters either.
    EXPECT_EQ(html.find("nan"), std::string::npos);
}

// Holds a screenshot as rows of RGB bytes from the top left, three to a pixel with no padding.
// Load must succeed before Coloured has anything to count.
class ReportPicture {
public:
    bool Load(const std::string& path) {
        int n = 0;
        // The last argument asks for three channels whatever the file holds; n receives the file's
        // own count and is not used.
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
        if (!data) return false;
        pixels.assign(data, data + static_cast<std::size_t>(w) * h * 3);
        stbi_image_free(data);
        return true;
    }
    // Pixels of a chart colour (saturated: not the page, the frame, grid lines or text) in a rectangle.
    int Coloured(int left, int top, int width, int height) const {
        int count = 0;
        // The rectangle is clipped to the picture, so a box reaching past an edge counts only its
        // visible part and never reads outside the pixels.
        for (int y = std::max(top, 0); y < std::min(top + height, h); ++y) {
            for (int x = std::max(left, 0); x < std::min(left + width, w); ++x) {
                const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 3];
                // The gap between the strongest and weakest channel measures saturation. Any grey
                // gives 0 and a pale (230, 240, 255) gives 25, while a strong (30, 100, 200) gives
                // 170 and counts.
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                count += hi - lo > 60;
            }
        }
        return count;
    }
    int w = 0, h = 0;
    std::vector<unsigned char> pixels;
};

TEST(LabReportTest, ABrowserDrawsEveryChartInItsBox) {
    // A CHROMIUM variable that is set and not empty wins over the search for the program.
    const char* chosen = std::getenv("CHROMIUM");
    const std::string browser = chosen && *chosen ? chosen : child_process::FindProgram("chromium");
    // The browser runs under this program with a limit of 90 seconds, so one that hangs cannot
    // hold up the tests.
    const std::string timeout = child_process::FindProgram("timeout");
    if (browser.empty() || timeout.empty())
        GTEST_SKIP() << "no Chromium on this machine (scripts/deps installs it): the report's rendering is "
                        "not checked";
    platform_test::TempDir dir;
    const std::string page = (dir.Path() / "report.html").string(),
                      png = (dir.Path() / "report.png").string();
    // The temporary stream is closed at the end of this statement, so the page is complete on disk
    // before the browser opens it.
    std::ofstream(page) << lab::ReportHtml(Fixture());
    const std::vector<lab::ChartBox> boxes = lab::ReportCharts();
    // The screenshot covers only the window, so the window must reach below the last box. This
    // relies on no other chart ending lower than the last one listed.
    const int height = boxes.back().top + boxes.back().height + 40;
    // A scale factor of 1 makes one page unit one pixel, so the chart boxes can be used directly
    // as picture coordinates. The profile lives in the temporary folder, apart from any the user
    // has.
    std::vector<std::string> args = {
        timeout,
        "90",
        browser,
        "--headless=new",
        "--disable-gpu",
        "--hide-scrollbars",
        "--force-device-scale-factor=1",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--user-data-dir=" + (dir.Path() / "profile").string(),
        "--window-size=" + std::to_string(lab::kReportWidth) + "," + std::to_string(height),
        "--screenshot=" + png};
    // Chromium refuses to start as root with its sandbox on, as happens in many containers.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    args.push_back("file://" + page);
    const std::string log = (dir.Path() / "chromium.log").string();
    const pid_t pid = child_process::Spawn(args, child_process::Environment({}, {}), log);
    int status = 0;
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(child_process::Wait(pid, status));
    ReportPicture picture;
    // A readable picture decides whether the test goes on; the exit status is not looked at.
    if (!picture.Load(png)) {
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the last 600 bytes of the log are shown. The size is compared first because
        // subtracting from a shorter length would wrap round.
        GTEST_SKIP() << "Chromium could not start or draw here (" << browser
                     << "): " << text.substr(text.size() > 600 ? text.size() - 600 : 0);
    }
    ASSERT_GE(picture.w, lab::kReportWidth);
    // The measured area leaves out 40 pixels at the left, top and bottom and 20 at the right. More
    // than 400 coloured pixels must remain inside it.
    for (const lab::ChartBox& b : boxes) {
        SCOPED_TRACE(b.id);
        // The plot area, below the title: a chart that did not draw leaves it white.
        EXPECT_GT(picture.Coloured(b.left + 40, b.top + 40, b.width - 60, b.height - 80), 400);
    }
    // The check tells drawn from blank: the gutter between two charts holds no chart colour.
    EXPECT_EQ(picture.Coloured(boxes[0].left + boxes[0].width + 4, boxes[0].top, 16, boxes[0].height), 0);
}

}  // namespace
