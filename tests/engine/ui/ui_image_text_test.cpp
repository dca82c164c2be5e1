// UIImage fill amounts and UIText content: fill clamped to 0..1, plain decimal numbers, the rich-text
// subset parsed into runs (with literal fallbacks for what is not markup).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui_test_helpers.h"

namespace {

// Each row feeds one value to the setter and reads it back through the getter. Besides plain
// out-of-range numbers, the infinities must land on the nearest end of the range, and NaN, which
// compares false against both bounds, must come out as 0.
TEST(UIImageFill, FillAmountIsClampedToZeroOne) {
    engine::Scene scene;
    auto* image = scene.CreateObject("gauge")->Add<engine::UIImage>();
    struct Case {
        float in, want;
    } cases[] = {
        {0.5f, 0.5f},
        {-0.25f, 0.0f},
        {1.5f, 1.0f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::nanf(""), 0.0f},
    };
    for (const auto& c : cases) {
        // All rows share one image, so each call must fully replace the amount left by the row
        // before.
        image->SetFillAmount(c.in);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.want) << c.in;
    }
    // A fill tween overshooting with a back ease stays within range too.
    engine::Time::Reset();
    // Starting at 0.9 leaves a short climb to 1.0, and OutBack runs past its end value before
    // settling, so without the clamp some frame would read above 1.
    image->SetFillAmount(0.9f);
    engine::ui::TweenFillAmount(*image, 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
    // Ten frames of 0.02 s add up to the tween's 0.2 s, which is why the amount is expected to
    // rest at exactly 1 after the loop.
    for (int i = 0; i < 10; ++i) {
        scene.Frame(0.02f);
        EXPECT_LE(image->fillAmount(), 1.0f);
    }
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
}

TEST(UITextContent, NumbersArePlainDecimalDigits) {
    engine::Scene scene;
    auto* text = scene.CreateObject("score")->Add<engine::UIText>();
    // The long long literal and the plain int literals below cover both argument types, with no
    // digit grouping or exponent allowed in the result.
    text->SetText(1234567LL);
    EXPECT_EQ(text->text(), "1234567");
    text->SetText(-5);
    EXPECT_EQ(text->text(), "-5");
    text->SetText(0);
    EXPECT_EQ(text->text(), "0");
}

TEST(UIRichText, SubsetParsesIntoStyledRuns) {
    // Whatever a tag doesn't change must come from this style, so the expected runs repeat white,
    // 40 and not bold wherever no tag applies.
    const engine::TextStyle base{engine::Color::White(), 40, false};
    const engine::Color red(1, 0, 0, 1);
    struct Run {
        std::string text;
        engine::Color color;
        float size;
        bool bold;
    };
    // The text in each expected run has its recognised tags removed. An eight-digit colour carries
    // alpha in its last pair: 80 hex is 128, hence 128/255.
    struct Case {
        const char* in;
        std::vector<Run> want;
    } cases[] = {
        {"123", {{"123", engine::Color::White(), 40, false}}},
        {"<b>best</b> 12",
         {{"best", engine::Color::White(), 40, true}, {" 12", engine::Color::White(), 40, false}}},
        {"<color=#FF0000>x</color>y", {{"x", red, 40, false}, {"y", engine::Color::White(), 40, false}}},
        {"<size=60><b>a</b>b</size>",
         {{"a", engine::Color::White(), 60, true}, {"b", engine::Color::White(), 60, false}}},
        {"<color=#FF000080>h</color>", {{"h", engine::Color(1, 0, 0, 128.0f / 255), 40, false}}},
        // Mis-nested: closing the colour keeps the bold opened inside it.
        {"<color=#FF0000>a<b>b</color>c</b>",
         {{"a", red, 40, false}, {"b", red, 40, true}, {"c", engine::Color::White(), 40, true}}},
        // Not markup: kept as typed.
        {"a<i>b</i>", {{"a<i>b</i>", engine::Color::White(), 40, false}}},
        {"<color=red>x", {{"<color=red>x", engine::Color::White(), 40, false}}},
        {"<size=-3>x</b>", {{"<size=-3>x</b>", engine::Color::White(), 40, false}}},
        {"1 < 2 <b", {{"1 < 2 <b", engine::Color::White(), 40, false}}},
        // Unclosed: styles the rest.
        {"<b>open", {{"open", engine::Color::White(), 40, true}}},
        {"<b></b>", {}},
    };
    // One vector serves all rows, so the parser has to replace its contents rather than append.
    // The last row, which expects no runs, would fail if the runs of the row before it were left
    // in place.
    std::vector<engine::TextRun> runs;
    for (const auto& c : cases) {
        engine::ParseRichText(c.in, base, runs);
        // This must be an ASSERT, because the loop below indexes the expected runs by the parsed
        // count and could read past their end if the sizes differed.
        ASSERT_EQ(runs.size(), c.want.size()) << c.in;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.want[i].text) << c.in;
            EXPECT_EQ(runs[i].style.color, c.want[i].color) << c.in;
            EXPECT_FLOAT_EQ(runs[i].style.size, c.want[i].size) << c.in;
            EXPECT_EQ(runs[i].style.bold, c.want[i].bold) << c.in;
        }
    }
    EXPECT_EQ(engine::StripRichText("<b>12</b><color=#00FF00>3</color>"), "123");
}

TEST(UIRichText, LabelRunsFollowItsTextColourAndFlags) {
    engine::Scene scene;
    auto* text = scene.CreateObject("label")->Add<engine::UIText>();
    text->SetText("<b>7</b>");
    // The size is set after the text, so the runs must reflect the label's fields as they are when
    // read, not as they were when SetText was called.
    text->fontSize = 20;
    ASSERT_EQ(text->runs().size(), 1u);
    EXPECT_TRUE(text->runs()[0].style.bold);
    EXPECT_FLOAT_EQ(text->runs()[0].style.size, 20);
    text->color = engine::Color(1, 0, 0, 1);  // a failed commit turns the label red
    EXPECT_EQ(text->runs()[0].style.color, engine::Color(1, 0, 0, 1));
    text->SetText("<color=#00FF00>ok</color>");
    text->color = engine::Color(1, 1, 1, 0.5f);  // fading out: the coloured run fades with it
    // The tag's green wins over the label's white, while the label's 0.5 alpha still applies to
    // the tag's opaque colour.
    EXPECT_EQ(text->runs()[0].style.color, engine::Color(0, 1, 0, 0.5f));
    text->SetText("<b>7</b>");
    // With the flag off, the same string comes back as a single run with its tags left in as
    // ordinary characters.
    text->richText = false;
    ASSERT_EQ(text->runs().size(), 1u);
    EXPECT_EQ(text->runs()[0].text, "<b>7</b>");
}

}  // namespace
