// The panel's export: the rows as shown written to a tuning file in the data folder, nothing committed, the
// path on screen; a row that is not a number blocks the export and turns red.
#include <filesystem>

#include "data/TuningFile.h"
#include "engine/ui/headless_input.h"
#include "engine/ui/ui.h"
#include "tests/devpanel/dev_panel_fixture.h"
#include "tests/platform/temp_dir.h"

namespace devpaneltest {
namespace {

// Exports the developer panel to a temporary folder and checks three things: the file, the status
// text and the row colours. SetUp points the panel's static export folder at that directory, the
// tests type into rows and trigger the export by button or by call, and a written file is read
// back through the tuning reader. Values still held by DataControl show whether an export changed
// the running game.
class PanelExportTest : public DevPanelFixture {
protected:
    void SetUp() override {
        DevPanelFixture::SetUp();
        DevOptionControl::exportFolder = dir.Path();
    }
    void TearDown() override {
        // The folder is static and would otherwise carry over into whichever test runs next.
        DevOptionControl::exportFolder.clear();
        DevPanelFixture::TearDown();
    }
    static std::string Status(DevOptionControl& panel) { return panel.exportStatus->text(); }
    std::filesystem::path File() const { return dir.Path() / DevOptionControl::kExportFileName; }
    platform_test::TempDir dir;
};

TEST_F(PanelExportTest, TheExportButtonWritesTheRowsAsShownWithoutCommittingThem) {
    DevOptionControl* panel = Open();
    Type(*panel, "BOOST_SPEED", "40.5");
    Type(*panel, "RAIL_APPEAR_RATE", "0,10");
    Type(*panel, "WAGON_PATTERN_RATE_2", "1,2,3");
    engine::Input::BeginFrame();
    // Taps the real button instead of calling ExportValues, so the wiring from input to export is
    // covered too; the frame after it lets the tap take effect.
    engine::HeadlessInput(*scene).TapOn("DevExportButton");
    scene->Frame(uitest::kFrame);

    const auto read = tuning::ReadTuningFile(File());
    ASSERT_TRUE(read.values) << read.error;
    EXPECT_FLOAT_EQ(read.values->BOOST_SPEED, 40.5f);
    EXPECT_EQ(read.values->RAIL_APPEAR_RATE, (std::vector<float>{0, 10}));
    EXPECT_EQ(read.values->WAGON_PATTERN_RATE[2], (std::vector<float>{1, 2, 3}));
    // Row 3 was not typed into, so it has to come out with its default list, next to row 2 which
    // now holds 1, 2, 3.
    EXPECT_EQ(read.values->WAGON_PATTERN_RATE[3], tuning::defaults::WAGON_PATTERN_RATE()[3]);
    EXPECT_FLOAT_EQ(read.values->PLAYER_MAX_SPEED, 25);
    // Exporting is not committing: the game still plays with what it had.
    EXPECT_FLOAT_EQ(DataControl::BOOST_SPEED, 25);
    EXPECT_EQ(Status(*panel), "Exported to " + File().string());
}

TEST_F(PanelExportTest, ARowThatIsNoNumberBlocksTheExport) {
    struct Case {
        const char* row;
        const char* text;
    };
    const Case cases[] = {
        {"FEVER_RUNTIME", "three"}, {"LEVEL_INTERVAL_PER_RAIL", "1,,2"}, {"WAGON_PATTERN_RATE_0", "x"}};
    // The cases cover a word in a single-number row, an empty element in a list ("1,,2") and a
    // word in a list. Each opens the panel again, and BOOST_SPEED staying black shows that only
    // the bad row is marked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        DevOptionControl* panel = Open();
        Type(*panel, c.row, c.text);
        EXPECT_FALSE(panel->ExportValues());
        EXPECT_TRUE(Red(*panel, c.row));
        EXPECT_TRUE(Black(*panel, "BOOST_SPEED"));
        EXPECT_FALSE(std::filesystem::exists(File()));
        EXPECT_EQ(Status(*panel), "Not exported: the red rows are not numbers");
    }
}

TEST_F(PanelExportTest, WithoutAWritableFolderTheScreenSaysSo) {
    DevOptionControl* panel = Open();
    // Replaces the folder from SetUp, after the panel is open, so the path is evidently read at
    // export time.
    DevOptionControl::exportFolder.clear();
    EXPECT_FALSE(panel->ExportValues());
    EXPECT_EQ(Status(*panel), "Not exported: this game has no data folder");
    // This subfolder was never created, so the write itself fails and the status has to name the
    // path after the usual prefix.
    DevOptionControl::exportFolder = dir.Path() / "gone";
    EXPECT_FALSE(panel->ExportValues());
    EXPECT_NE(Status(*panel).find("Not exported: "), std::string::npos);
    EXPECT_NE(Status(*panel).find("gone"), std::string::npos);
}

}  // namespace
}  // namespace devpaneltest
