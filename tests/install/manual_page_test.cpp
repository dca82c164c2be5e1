// The manual page and `trundlo --help` list the same options, and the page formats without warnings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/install/command.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPage = fs::path(TRUNDLO_BINARY_DIR) / "dist/trundlo.6";

// "  -h,--help   Print ..." and "  --fps FLOAT:..." lines: the names before the description.
std::set<std::string> HelpOptions(const std::string& help) {
    std::set<std::string> names;
    std::istringstream lines(help);
    std::string line;
    // Exactly two spaces and then a dash: deeper-indented description lines do not match. The
    // class has no space, so "  -h,--help  Print" captures "-h,--help" and leaves the description
    // out.
    const std::regex item("^  (-[-A-Za-z0-9,]+)");
    // A comma cannot be part of a name, which splits "-h,--help" in two.
    const std::regex name("--?[A-Za-z0-9][-A-Za-z0-9]*");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, item)) continue;
        const std::string optionText = m[1];
        for (std::sregex_iterator it(optionText.begin(), optionText.end(), name), end; it != end; ++it)
            names.insert(it->str());
    }
    return names;
}

// The tag line after each .TP in the OPTIONS section: ".BR \-h ", " \-\-help" gives -h and --help.
std::set<std::string> PageOptions(const std::string& page) {
    std::set<std::string> names;
    std::istringstream lines(page);
    std::string line;
    bool inOptions = false, tag = false;
    // A name must start the line or follow white space or a quote, so a hyphen inside a word
    // starts none. Group 2 is the name without that leading character.
    const std::regex name("(^|[\\s\"])(--?[A-Za-z0-9][-A-Za-z0-9]*)");
    while (std::getline(lines, line)) {
        if (line.rfind(".SH", 0) == 0) {
            // Each heading decides afresh, so the next .SH after OPTIONS ends the collecting.
            inOptions = line == ".SH OPTIONS";
            continue;
        }
        if (!inOptions) continue;
        if (line == ".TP") {
            tag = true;
            continue;
        }
        if (!tag) continue;
        // Only the one line after .TP is a tag; clearing the flag keeps options mentioned in the
        // description out of the set.
        tag = false;
        // The page writes its dashes as \-, so ".BR \-h" becomes ".BR -h" before names are looked
        // for.
        const std::string plain = std::regex_replace(line, std::regex("\\\\-"), "-");
        for (std::sregex_iterator it(plain.begin(), plain.end(), name), end; it != end; ++it) {
            names.insert((*it)[2]);
        }
    }
    return names;
}

TEST(ManualPageTest, ListsTheOptionsOfHelp) {
    SKIP_WITHOUT_INSTALL_RULES();
    const auto help = install_test::Run({std::string(TRUNDLO_BINARY_DIR) + "/trundlo", "--help"});
    ASSERT_EQ(help.status, 0) << help.output;
    std::ifstream in(kPage);
    ASSERT_TRUE(in) << kPage;
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto fromHelp = HelpOptions(help.output);
    // Two empty sets would compare equal, so this first proves that the help parser found a long
    // and a short option.
    EXPECT_TRUE(fromHelp.count("--headless") && fromHelp.count("-h")) << help.output;
    EXPECT_EQ(PageOptions(page), fromHelp);
}

TEST(ManualPageTest, TheParsersSeeEveryShape) {
    // Fixed text, so no build output is needed. --not-this sits in descriptions and --nope under
    // another heading; neither may be collected.
    EXPECT_EQ(HelpOptions("Options:\n  -h,--help  Print\n  --fps FLOAT:FLOAT in [1 - 1000]\n"
                          "                              Frames --not-this\n"),
              (std::set<std::string>{"-h", "--help", "--fps"}));
    EXPECT_EQ(PageOptions(".SH OPTIONS\n.TP\n.BR \\-h \", \" \\-\\-help\nPrint \\-\\-not\\-this.\n.TP\n"
                          ".BI \\-\\-telemetry\\-every \" WHEN\"\n.SH FILES\n.TP\n.B \\-\\-nope\n"),
              (std::set<std::string>{"-h", "--help", "--telemetry-every"}));
}

TEST(ManualPageTest, FormatsWithoutWarnings) {
    SKIP_WITHOUT_INSTALL_RULES();
    const std::string groff = install_test::FindProgram("groff");
    if (groff.empty()) GTEST_SKIP() << "groff is not installed (Debian: groff-base)";
    // With -z groff prints no formatted page, so whatever lands in the output is a diagnostic; -ww
    // turns on all its warnings.
    const auto r = install_test::Run({groff, "-man", "-ww", "-z", "-t", kPage.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

}  // namespace
