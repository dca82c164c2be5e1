// Fonts: the system faces are found, Latin and Hangul lay out from their own faces, a missing font is
// reported with what to install, and malformed UTF-8 cannot derail the layout.
#include "engine/gfx/font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"

namespace {

TEST(FontTest, LatinAndKoreanLayOutWithWidthsThatGrowWithSize) {
    engine::FontLibrary& fonts = engine::FontLibrary::Shared();
    ASSERT_TRUE(fonts.HasFace(engine::FontFace::Latin)) << "install fonts-dejavu-core";
    ASSERT_TRUE(fonts.HasFace(engine::FontFace::Korean)) << "install fonts-nanum";
    std::vector<engine::GlyphQuad> quads;
    const float w36 = fonts.LayoutLine("BEST 120", 36, false, &quads);
    EXPECT_EQ(quads.size(), 7u);  // the space has no quad
    EXPECT_NEAR(fonts.MeasureLine("BEST 120", 72, false), 2 * w36, 0.5f);
    EXPECT_GT(fonts.MeasureLine("BEST", 36, true), fonts.MeasureLine("BEST", 36, false));
    // Quads run left to right and sit on the baseline (y = 0), capitals reaching about 0.7 of the size.
    for (std::size_t i = 1; i < quads.size(); ++i) EXPECT_GT(quads[i].min.x, quads[i - 1].min.x);
    EXPECT_NEAR(quads[0].max.y, 36 * 0.73f, 36 * 0.12f);

    quads.clear();
    const float hangul = fonts.LayoutLine("최고 기록", 36, false, &quads);
    EXPECT_EQ(quads.size(), 4u);
    EXPECT_GT(hangul, 36 * 3.0f);
    // Glyphs landed in the atlas.
    for (const auto& q : quads) EXPECT_LT(q.uvTopLeft.x, q.uvBottomRight.x);
}

// Glyphs queued ahead of need are baked a few at a time, and the renderer learns which atlas rows changed
// since the revision it last uploaded.
TEST(FontTest, QueuedGlyphsBakeAFewAtATimeAndReportTheRowsTheyChanged) {
    engine::FontLibrary fonts({"/usr/share/fonts"});
    ASSERT_TRUE(fonts.HasFace(engine::FontFace::Latin)) << "install fonts-dejavu-core";
    int top = 0, bottom = 0;
    const std::uint64_t r0 = fonts.atlasRevision();
    EXPECT_FALSE(fonts.AtlasRowsSince(r0, top, bottom));
    fonts.QueuePrebake("AB", false);
    fonts.BakeQueued(0);  // at least one glyph, whatever the time
    EXPECT_TRUE(fonts.hasQueued());
    ASSERT_TRUE(fonts.AtlasRowsSince(r0, top, bottom));
    EXPECT_LT(top, bottom);
    EXPECT_LE(bottom, engine::FontLibrary::kAtlasSize);
    const std::uint64_t r1 = fonts.atlasRevision();
    EXPECT_FALSE(fonts.AtlasRowsSince(r1, top, bottom));
    fonts.BakeQueued(10);
    EXPECT_FALSE(fonts.hasQueued());
    EXPECT_TRUE(fonts.AtlasRowsSince(r1, top, bottom));
    const std::uint64_t r2 = fonts.atlasRevision();
    fonts.LayoutLine("ABBA", 36, false, nullptr);
    EXPECT_EQ(fonts.atlasRevision(), r2) << "both were baked already";
}

TEST(FontTest, MissingFontsSayWhatToInstallAndTextMeasuresZero) {
    engine::Log::Capture cap;
    engine::FontLibrary none({"/nonexistent/fonts"});
    EXPECT_FALSE(none.HasFace(engine::FontFace::Latin));
    EXPECT_TRUE(cap.Contains(
        "font missing: DejaVuSans.ttf not found under /usr/share/fonts (install fonts-dejavu-core); "
        "Latin text is not drawn"));
    EXPECT_TRUE(
        cap.Contains("font missing: NanumGothic.ttf not found under /usr/share/fonts (install fonts-nanum); "
                     "Korean text is not drawn"));
    std::vector<engine::GlyphQuad> quads;
    EXPECT_EQ(none.LayoutLine("abc", 36, false, &quads), 0.0f);
    EXPECT_TRUE(quads.empty());
    EXPECT_GT(none.LineHeight(36), 0.0f);
}

TEST(FontTest, MalformedUtf8ReadsAsReplacementCharacters) {
    const std::string bad = std::string("A\xC3") + "\xE2\x82" + "B\xF0\x9F\x98\x80";
    std::size_t i = 0;
    std::vector<std::uint32_t> cps;
    while (i < bad.size()) cps.push_back(engine::NextCodepoint(bad, i));
    ASSERT_EQ(cps.size(), 5u);
    EXPECT_EQ(cps[0], U'A');
    EXPECT_EQ(cps[1], 0xFFFDu);  // lead byte followed by a non-continuation
    EXPECT_EQ(cps[2], 0xFFFDu);  // truncated three-byte sequence
    EXPECT_EQ(cps[3], U'B');
    EXPECT_EQ(cps[4], 0x1F600u);
    EXPECT_GE(engine::FontLibrary::Shared().MeasureLine(bad, 36, false), 0.0f);
}

// A face file that is there but holds nothing (a failed copy, a full disk) is refused with a line, before
// anything reads it; the other faces still load.
TEST(FontTest, AnEmptyFaceFileIsRefusedAndTheOthersStillLoad) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("trundlo-empty-face-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "DejaVuSans.ttf").close();
    {
        engine::Log::Capture cap;
        engine::FontLibrary fonts({dir.string(), "/usr/share/fonts"});
        EXPECT_FALSE(fonts.HasFace(engine::FontFace::Latin));
        EXPECT_TRUE(cap.Contains("font unreadable: " + (dir / "DejaVuSans.ttf").string() +
                                 "; text in it is not drawn"));
        EXPECT_TRUE(fonts.HasFace(engine::FontFace::LatinBold)) << "install fonts-dejavu-core";
        EXPECT_GT(fonts.MeasureLine("BEST", 36, true), 0.0f);
    }
    fs::remove_all(dir);
}

}  // namespace
