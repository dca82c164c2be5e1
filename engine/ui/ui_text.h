// engine::UIText: a text label on a UIRect: text, font size, colour, alignment inside its rect and the
// rich-text subset of rich_text.h. Labels do not take pointers by default (raycastTarget false), so a label
// on a button never hides the button.
#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class UIText : public Behaviour {
public:
    float fontSize = 36;
    Color color = Color::White();
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool richText = true;
    bool bold = false;
    bool raycastTarget = false;
    // A font id for a renderer that offers more than one ("" = the default; the painter picks Latin or
    // Hangul cuts per character by itself).
    std::string font;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // Plain decimal digits, no grouping: 12345 reads "12345" (any integer type).
    template <class N,
              std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, char>,
                               int> = 0>
    void SetText(N number) {
        SetNumber(static_cast<long long>(number));
    }
    void SetText(const char* text) { SetText(std::string(text ? text : "")); }

    // The styled runs to draw (the whole text as one run when richText is off). Re-parsed only when the
    // text, colour, size or flags changed since the last call.
    const std::vector<TextRun>& runs() const;

private:
    void SetNumber(long long number);
    std::string text_;
    mutable std::vector<TextRun> runs_;
    mutable bool dirty_ = true;
    mutable TextStyle parsedBase_;
    mutable bool parsedRich_ = true;
};

}  // namespace engine
