// Script parsing: strict, so a typo stops the run at once with its line instead of doing something else.
#include "app/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/number_rules.h"

namespace app {
namespace {

// What separates words. Trimming, splitting and the rest-of-line reader all use this one set, so a line
// that trims to something always has a first word.
constexpr const char* kBlanks = " \t\n\v\f\r";

// The second search needs no check: once one non-blank is found, a last one exists. For "  tap x "
// b is 2 and e is 6, so five characters from index 2 are kept.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    // The search resumes at the blank that ended the last word. When a word runs to the end of the
    // string, pos becomes npos, the next search finds nothing and the loop ends.
    for (std::size_t pos = s.find_first_not_of(kBlanks); pos != std::string::npos;
         pos = s.find_first_not_of(kBlanks, pos)) {
        const auto end = s.find_first_of(kBlanks, pos);
        out.push_back(s.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end;
    }
    return out;
}

// A stream's default format drops trailing zeros, so 2.5 reads "2.5" in a message where
// std::to_string would give "2.500000".
std::string Seconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}

bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    // strtod sets errno on a range error but never clears it, so a stale value would make a good
    // number fail.
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole string must be consumed, so "12px" is text, not 12. The finite test also turns
    // away "inf" and "nan", which strtod accepts. On failure out may still have been overwritten,
    // so callers must go by the result.
    return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out);
}

std::optional<CompareOp> ParseOp(const std::string& s) {
    if (s == "==") return CompareOp::Eq;
    if (s == "!=") return CompareOp::Ne;
    if (s == "<") return CompareOp::Lt;
    if (s == "<=") return CompareOp::Le;
    if (s == ">") return CompareOp::Gt;
    if (s == ">=") return CompareOp::Ge;
    return std::nullopt;
}

// The rest of a line after its first n words, as written.
std::string RestAfterWords(const std::string& line, int n) {
    // Each round skips blanks and then one word, leaving pos just behind it. With n = 2, "type box
    // a  b" moves pos to 4, then 8, and the text starts at 9; the double blank inside "a  b"
    // survives, which joining the split words would lose.
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        pos = line.find_first_not_of(kBlanks, pos);
        if (pos == std::string::npos) return "";
        pos = line.find_first_of(kBlanks, pos);
        if (pos == std::string::npos) return "";
    }
    const auto start = line.find_first_not_of(kBlanks, pos);
    return start == std::string::npos ? "" : line.substr(start);
}

}  // namespace

bool Compare(const std::string& actual, CompareOp op, const std::string& expected) {
    double a = 0, b = 0;
    // Both sides must be numbers for this branch: 10 > 9 holds here, while as text "10" sorts
    // before "9". Likewise "1.0" equals "1" here but not below.
    if (ParseNumber(actual, a) && ParseNumber(expected, b)) {
        switch (op) {
            case CompareOp::Eq:
                return a == b;
            case CompareOp::Ne:
                return a != b;
            case CompareOp::Lt:
                return a < b;
            case CompareOp::Le:
                return a <= b;
            case CompareOp::Gt:
                return a > b;
            case CompareOp::Ge:
                return a >= b;
        }
    }
    // Ordering as text is by character value, so upper and lower case differ.
    const int c = actual.compare(expected);
    switch (op) {
        case CompareOp::Eq:
            return c == 0;
        case CompareOp::Ne:
            return c != 0;
        case CompareOp::Lt:
            return c < 0;
        case CompareOp::Le:
            return c <= 0;
        case CompareOp::Gt:
            return c > 0;
        case CompareOp::Ge:
            return c >= 0;
    }
    // Reached only if op holds a value outside the enumerators, since each case above returns.
    return false;
}

namespace {

// One parser per command: it fills `c` from the line's words `w` (w[0] is the verb) and returns why the
// line is wrong, or nothing.
using CommandParser = std::string (*)(const std::vector<std::string>& w, const std::string& line,
                                      ScriptCommand& c);

std::string ParseCount(const std::vector<std::string>& w, const std::string&, ScriptCommand& c) {
    const std::string& verb = w[0];
    if (w.size() != 2) return verb + " takes one number";
    const std::optional<double> n = ReadDecimal(w[1]);
    // The empty result is tested before *n is read. Zero passes, so "wait 0" and "frames 0" are
    // valid commands.
    if (!n || *n < 0)
        return "not a number of " + std::string(verb == "wait" ? "seconds" : "frames") + ": " + w[1];
    if (verb == "wait" && *n > kMaxScriptSeconds)
        return "wait takes at most " + Seconds(kMaxScriptSeconds) + " seconds: " + w[1];
    // Fractions are refused, not rounded: "frames 2.5" is an error, while "wait 2.5" is fine.
    if (verb == "frames" && *n != std::floor(*n)) return "frames takes a whole number";
    if (verb == "frames" && *n > static_cast<double>(kMaxFrames))
        return "frames takes at most " + std::to_string(kMaxFrames) + ": " + w[1];
    c.number = *n;
    c.op = verb == "wait" ? ScriptOp::Wait : ScriptOp::Frames;
    return {};
}

std::string ParseNamed(const std::vector<std::string>& w, const std::string&, ScriptCommand& c) {
    const std::string& verb = w[0];
    if (w.size() != 2) return verb + " takes one name";
    // The last branch takes whatever verb is left, which is "get" for the verbs kParsers sends
    // here. A new verb routed to this parser needs its own branch, or it would silently become
    // Get.
    c.op = verb == "tap"     ? ScriptOp::Tap
           : verb == "down"  ? ScriptOp::Down
           : verb == "up"    ? ScriptOp::Up
           : verb == "print" ? ScriptOp::Print
                             : ScriptOp::Get;
    c.name = w[1];
    return {};
}

std::string ParseType(const std::vector<std::string>& w, const std::string& line, ScriptCommand& c) {
    // Two words are enough, so "type box" is valid and leaves the argument empty; set, in
    // contrast, insists on a value.
    if (w.size() < 2) return "type takes a name and a text";
    c.op = ScriptOp::Type;
    c.name = w[1];
    c.argument = RestAfterWords(line, 2);
    return {};
}

std::string ParseSet(const std::vector<std::string>& w, const std::string& line, ScriptCommand& c) {
    if (w.size() < 3) return "set takes a tuning name and a value";
    c.op = ScriptOp::Set;
    c.name = w[1];
    // The value is taken from the line instead of w[2], so a value of several words arrives whole
    // with its inner spacing.
    c.argument = RestAfterWords(line, 2);
    return {};
}

std::string ParseBare(const std::vector<std::string>& w, const std::string&, ScriptCommand& c) {
    const std::string& verb = w[0];
    if (w.size() != 1) return verb + " takes no arguments";
    // As in ParseNamed, the final branch is a catch-all: a verb added to the table for this parser
    // becomes Quit unless it is named here.
    c.op = verb == "hold"      ? ScriptOp::Hold
           : verb == "release" ? ScriptOp::Release
           : verb == "back"    ? ScriptOp::Back
           : verb == "dump"    ? ScriptOp::Dump
                               : ScriptOp::Quit;
    return {};
}

std::string ParseFocus(const std::vector<std::string>& w, const std::string&, ScriptCommand& c) {
    if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained")) return "focus takes 'lost' or 'gained'";
    c.op = w[1] == "lost" ? ScriptOp::FocusLost : ScriptOp::FocusGained;
    return {};
}

std::string ParseAds(const std::vector<std::string>& w, const std::string&, ScriptCommand& c) {
    if (w.size() != 3) return "ads takes 'rewarded' or 'interstitial' and a mode";
    if (w[1] == "rewarded") {
        // The two kinds accept different modes: flaky exists only for rewarded. The kind ends up
        // in op and the mode in name.
        if (w[2] != "ready" && w[2] != "offline" && w[2] != "flaky")
            return "ads rewarded takes ready, offline or flaky";
        c.op = ScriptOp::AdsRewarded;
    } else if (w[1] == "interstitial") {
        if (w[2] != "ready" && w[2] != "offline") return "ads interstitial takes ready or offline";
        c.op = ScriptOp::AdsInterstitial;
    } else {
        return "ads takes 'rewarded' or 'interstitial'";
    }
    c.name = w[2];
    return {};
}

std::string ParseVideo(const std::vector<std::string>& w, const std::string&, ScriptCommand& c) {
    if (w.size() != 2 || (w[1] != "finish" && w[1] != "close")) return "video takes 'finish' or 'close'";
    // The choice is carried by op alone and name stays empty, unlike signin, which keeps its yes
    // or no in name.
    c.op = w[1] == "finish" ? ScriptOp::VideoFinish : ScriptOp::VideoClose;
    return {};
}

std::string ParseSignIn(const std::vector<std::string>& w, const std::string&, ScriptCommand& c) {
    if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) return "signin takes 'yes' or 'no'";
    c.op = ScriptOp::SignIn;
    c.name = w[1];
    return {};
}

// Works from the end of the line inwards: an optional "within S" is read and cut off first, so
// what remains can be told apart by its word count. "until score >= 10 within 5" gives five words,
// sets number to 5 and leaves the three of the comparison. Without the suffix the limit stays at
// 60 seconds.
std::string ParseUntil(const std::vector<std::string>& w, const std::string&, ScriptCommand& c) {
    c.op = ScriptOp::Until;
    c.number = 60;
    std::vector<std::string> cond(w.begin() + 1, w.end());
    // The size test comes first because size() - 2 is unsigned and would wrap for a shorter list.
    // "until" alone gives an empty list and falls through to the usage message.
    if (cond.size() >= 2 && cond[cond.size() - 2] == "within") {
        const std::optional<double> n = ReadDecimal(cond.back());
        // Unlike wait, a limit of zero is refused.
        if (!n || *n <= 0) return "within takes a number of seconds: " + cond.back();
        if (*n > kMaxScriptSeconds)
            return "within takes at most " + Seconds(kMaxScriptSeconds) + " seconds: " + cond.back();
        c.number = *n;
        cond.resize(cond.size() - 2);
    }
    if (cond.size() == 2 && cond[0] == "popup") {
        c.condition.kind = Condition::Kind::Popup;
        c.condition.field = cond[1];
    } else if (cond.size() == 3 && cond[0] == "no" && cond[1] == "popup") {
        c.condition.kind = Condition::Kind::NoPopup;
        c.condition.field = cond[2];
    } else if (cond.size() == 3) {
        // "no popup NAME" also has three words, so it must be tested before this branch; otherwise
        // "popup" would be rejected as an unknown comparison.
        const auto op = ParseOp(cond[1]);
        if (!op) return "unknown comparison '" + cond[1] + "' (==, !=, <, <=, >, >=)";
        c.condition.field = cond[0];
        c.condition.op = *op;
        c.condition.value = cond[2];
    } else {
        return "until takes FIELD OP VALUE, 'popup NAME' or 'no popup NAME', then optionally 'within S'";
    }
    return {};
}

struct VerbParser {
    const char* verb;
    CommandParser parse;
};
// Several verbs share a parser, which then tells them apart by w[0]. A verb missing from this
// table is reported as an unknown command.
constexpr VerbParser kParsers[] = {
    {"wait", ParseCount},  {"frames", ParseCount},  {"tap", ParseNamed},    {"down", ParseNamed},
    {"up", ParseNamed},    {"print", ParseNamed},   {"get", ParseNamed},    {"type", ParseType},
    {"set", ParseSet},     {"hold", ParseBare},     {"release", ParseBare}, {"back", ParseBare},
    {"dump", ParseBare},   {"quit", ParseBare},     {"focus", ParseFocus},  {"ads", ParseAds},
    {"video", ParseVideo}, {"signin", ParseSignIn}, {"until", ParseUntil},
};

// The match is exact and case-sensitive; null means no such verb, and ParseScript checks for it
// before calling.
CommandParser ParserFor(const std::string& verb) {
    for (const VerbParser& p : kParsers) {
        if (verb == p.verb) return p.parse;
    }
    return nullptr;
}

}  // namespace

// All or nothing: the first bad line empties the command list and returns the error, so a caller
// never gets the first half of a faulty script. Blank and comment lines give no command but still
// count, keeping line numbers true to the file.
ParsedScript ParseScript(const std::string& text, const std::string& fileName) {
    ParsedScript out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        // The cut is made at the first '#' wherever it stands, so the text of type or the value of
        // set cannot contain one.
        if (const auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
        // Trimming also removes the '\r' that getline leaves on files with Windows line endings.
        line = Trim(line);
        if (line.empty()) continue;
        const auto w = Words(line);
        if (w.empty()) continue;
        // A fresh command per line keeps one line's condition or argument from leaking into the
        // next. The braces matter for op, which has no default of its own.
        ScriptCommand c{};
        c.line = lineNo;
        c.text = line;
        const CommandParser parse = ParserFor(w[0]);
        const std::string why = parse ? parse(w, line, c) : "unknown command '" + w[0] + "'";
        if (!why.empty()) {
            out.commands.clear();
            out.error = fileName + ":" + std::to_string(lineNo) + ": " + why + " (in '" + line + "')";
            return out;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

// An unreadable file is reported through the same error field as a bad line, but without a line
// number. An empty file is no error: it gives an empty command list.
ParsedScript LoadScript(const std::string& path) {
    std::ifstream f(path);
    if (!f) {
        ParsedScript out;
        out.error = path + ": cannot be read";
        return out;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return ParseScript(ss.str(), path);
}

}  // namespace app
