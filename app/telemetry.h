// Telemetry: the game's observable state as named fields, one JSON object per line (a number that is not
// finite is written as null). The same fields serve the script's `until` conditions, so a test can wait on
// anything a telemetry line shows.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace app {

struct TelemetryField {
    std::string name;
    std::string value;    // text form (numbers as the JSON shows them)
    bool quoted = false;  // strings and lists are written quoted/as arrays
    bool isList = false;
};

class Telemetry {
public:
    // Reads every field from the live scene (frame and time from the engine clock).
    void Collect(engine::Scene& scene);
    const std::vector<TelemetryField>& fields() const { return fields_; }
    // The value of a field by name, or nullptr if there is no such field.
    const std::string* Find(const std::string& name) const;
    std::string ToJsonLine() const;
    // The same line appended to out (a caller that writes every frame keeps one buffer for it).
    void AppendJsonLine(std::string& out) const;
    // Names of the live popups (the `popups` field as a list).
    const std::vector<std::string>& popups() const { return popups_; }
    // Brings the popup list up to date alone (the UI tree is walked again only after it changed).
    void RefreshPopups();

private:
    // The next field's value, to be rewritten by the caller.
    std::string& Put(const char* name, bool quoted = false, bool isList = false);
    void PutText(const char* name, const char* text);  // quoted; text is a literal (kept by address)
    void PutNum(const char* name, double v);
    void PutInt(const char* name, long long v);
    void PutBool(const char* name, bool b);
    // How many direct children of a node carry a T, as of the node's structure version.
    struct CountCache {
        const engine::Node* node = nullptr;
        std::uint64_t version = 0;
        int count = 0;
        template <class T>
        int Count(const engine::Node* node);
    };
    CountCache railCount_, debrisCount_, juggernautCount_, coinCount_;
    std::vector<TelemetryField> fields_;
    std::vector<const char*> names_;  // the literal each field's name was last set from
    // What each field's text was last made from (raw bits of the value, or a literal's address).
    struct Written {
        enum class Kind : std::uint8_t { None, Text, Num, Int, Bool } kind = Kind::None;
        std::uint64_t bits = 0;
    };
    std::vector<Written> written_;
    bool Shows(Written::Kind kind, std::uint64_t bits);
    std::size_t count_ = 0;  // fields written so far by this Collect
    std::vector<std::string> popups_;
    const engine::Node* popupRoot_ = nullptr;  // the UI root and its structure version the list was read at
    std::uint64_t popupVersion_ = 0;
};

}  // namespace app
