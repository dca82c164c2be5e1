// UIText: label text and its styled runs, parsed lazily when something changed.
#include "engine/ui/ui_text.h"

#include <string>

namespace engine {

void UIText::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

void UIText::SetNumber(long long number) {
    SetText(std::to_string(number));
}

// Colour, size and the flags are public fields that change without setting dirty_, so they are
// compared with the values of the last parse. The returned reference is to the cache, which the
// next re-parse overwrites.
const std::vector<TextRun>& UIText::runs() const {
    const TextStyle base{color, fontSize, bold};
    if (!dirty_ && base == parsedBase_ && richText == parsedRich_) return runs_;
    if (richText) {
        ParseRichText(text_, base, runs_);
    } else {
        runs_.clear();
        if (!text_.empty()) runs_.push_back({text_, base});
    }
    parsedBase_ = base;
    parsedRich_ = richText;
    dirty_ = false;
    return runs_;
}

}  // namespace engine
