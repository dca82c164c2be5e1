// A strict reader of one JSON text, for tests that hold the telemetry to valid JSON: it accepts exactly the
// JSON grammar (no NaN, no Infinity, no trailing commas) and lists the null members of the top object.
#pragma once
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace json_line {

// Checks a text by recursive descent, moving one cursor, pos_, forward through it. Valid resets
// the state and calls Value, which picks a reader by the first character and calls itself for the
// contents of objects and arrays. A failure is passed straight up without backtracking, so pos_
// stays near the place that broke. The text is viewed, not copied, and must outlive the reader;
// nulls() describes the latest Valid call.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    // True when the whole text is one JSON value; `why` says where it broke.
    bool Valid(std::string* why = nullptr) {
        // A failed parse leaves depth_ above zero and may leave names in nulls_, so everything is
        // reset before the reader is used again.
        pos_ = 0;
        depth_ = 0;
        nulls_.clear();
        // The comma expression skips trailing blanks and then asks for the end of the text: "{} x"
        // is refused at byte 3. It runs only after Value succeeds, so a failure keeps its own
        // position.
        const bool ok = Value("") && (Blank(), pos_ == s_.size());
        if (!ok && why) *why = "invalid JSON at byte " + std::to_string(pos_) + " of: " + std::string(s_);
        return ok;
    }
    // Members of the top-level object whose value is null (filled by Valid).
    const std::vector<std::string>& nulls() const { return nulls_; }

private:
    void Blank() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    // Blanks are skipped even when the character does not match, which is harmless because JSON
    // allows them before any punctuation.
    bool Eat(char c) {
        Blank();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Near the end of the text substr returns a shorter piece, so "tru" simply compares unequal.
    // In "nullx" the word matches and the caller then stops at the x.
    bool Word(std::string_view w) {
        if (s_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }
    bool Digits() {
        const std::size_t start = pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        return pos_ > start;
    }
    bool Number() {
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        // A leading zero stands alone: in "01" the number ends after the 0, and the 1 is refused
        // by whoever expects a comma, a bracket or the end.
        if (pos_ < s_.size() && s_[pos_] == '0') {
            ++pos_;
        } else if (!Digits()) {
            return false;
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!Digits()) return false;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!Digits()) return false;
        }
        return true;
    }
    bool String(std::string* out) {
        if (pos_ >= s_.size() || s_[pos_] != '"') return false;
        ++pos_;
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '"') return true;
            // Without the cast, bytes from 0x80 up would be negative where char is signed and
            // would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                if (pos_ >= s_.size()) return false;
                const char e = s_[pos_++];
                if (e == 'u') {
                    for (int i = 0; i < 4; ++i, ++pos_)
                        if (pos_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[pos_])))
                            return false;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
                // Escapes are checked but not decoded, and add nothing to the collected name.
                continue;
            }
            if (out) *out += c;
        }
        return false;
    }
    // The member argument is the name to record if this value turns out to be null; an empty one
    // records nothing.
    bool Value(const std::string& member) {
        Blank();
        // The limit bounds the recursion: 64 nested empty arrays pass, a 65th is refused.
        if (pos_ >= s_.size() || ++depth_ > 64) return false;
        bool ok = false;
        const char c = s_[pos_];
        if (c == '{') {
            ++pos_;
            ok = true;
            // The empty object is settled here, so the loop can demand a member after every comma.
            // That is what refuses {"a":1,}.
            if (!Eat('}')) {
                do {
                    Blank();
                    std::string name;
                    // While the members of the outermost object are read, depth_ is 1 again before
                    // each name is passed on. In {"a":null,"b":{"c":null}} only "a" is recorded,
                    // since "c" is read at depth 2.
                    if (!String(&name) || !Eat(':') || !Value(depth_ == 1 ? name : "")) return false;
                } while (Eat(','));
                ok = Eat('}');
            }
        } else if (c == '[') {
            ++pos_;
            ok = true;
            if (!Eat(']')) {
                do {
                    if (!Value("")) return false;
                } while (Eat(','));
                ok = Eat(']');
            }
        } else if (c == '"') {
            ok = String(nullptr);
        } else if (c == 't') {
            ok = Word("true");
        } else if (c == 'f') {
            ok = Word("false");
        } else if (c == 'n') {
            ok = Word("null");
            if (ok && !member.empty()) nulls_.push_back(member);
        } else {
            ok = Number();
        }
        // The early returns above skip this step, which does no harm because they end the whole
        // parse.
        --depth_;
        return ok;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::vector<std::string> nulls_;
};

}  // namespace json_line
