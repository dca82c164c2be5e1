// Rich text: the small markup subset UI labels understand, <b>...</b>, <color=#RRGGBB>...</color> (also
// #RRGGBBAA) and <size=N>...</size>, nested freely. ParseRichText splits a text into runs of one style
// that the renderer draws in order. Anything that is not a well-formed tag of the subset (unknown tags,
// bad values, a stray '<') is kept as literal text; unclosed tags style the rest of the text; a closing
// tag without its opening one is literal. A colour tag's alpha is multiplied by the base colour's alpha, so
// a label fading out fades its coloured runs too.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextStyle {
    Color color = Color::White();
    float size = 36;
    bool bold = false;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRun {
    std::string text;  // UTF-8, no markup
    TextStyle style;
};

// Appends the runs of text (with base as the outer style) to out after clearing it. Adjacent runs of the
// same style are merged; empty runs are dropped.
void ParseRichText(std::string_view text, const TextStyle& base, std::vector<TextRun>& out);
// The text with the markup removed (what a label shows, for tests and logs).
std::string StripRichText(std::string_view text);

}  // namespace engine
