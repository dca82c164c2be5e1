// The headless driver's script language: one command per line, '#' starts a comment, times in unscaled
// seconds. Parse turns a file into commands or one error naming the file, the line and the reason.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class ScriptOp {
    Wait,
    Frames,
    Tap,
    Down,
    Up,
    Type,
    Print,
    Get,
    Hold,
    Release,
    Back,
    FocusLost,
    FocusGained,
    AdsRewarded,
    AdsInterstitial,
    VideoFinish,
    VideoClose,
    SignIn,
    Set,
    Until,
    Dump,
    Quit,
};

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };

struct Condition {
    enum class Kind { Compare, Popup, NoPopup } kind = Kind::Compare;
    std::string field;  // telemetry field, or the popup's name
    CompareOp op = CompareOp::Eq;
    std::string value;
};

struct ScriptCommand {
    ScriptOp op;
    int line = 0;
    std::string text;      // the line as written (for messages)
    std::string name;      // element, tuning value or mode
    std::string argument;  // TEXT of type, VALUE of set
    double number = 0;     // seconds of wait, count of frames, within of until
    Condition condition;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::optional<std::string> error;  // "FILE:LINE: reason"
};

ParsedScript ParseScript(const std::string& text, const std::string& fileName);
ParsedScript LoadScript(const std::string& path);

// Compares a telemetry value with a script value: numerically when both read as numbers, else as text.
bool Compare(const std::string& actual, CompareOp op, const std::string& expected);

}  // namespace app
