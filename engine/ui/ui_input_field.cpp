// UIInputField: single-line editing driven by typed text and key presses.
#include "engine/ui/ui_input_field.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/utf8.h"

namespace engine {

// A label assigned beforehand is kept, and the children are searched only when none is set. If the
// search finds nothing, RefreshLabel does nothing and the field still edits text_.
void UIInputField::Awake() {
    if (!textComponent) textComponent = sceneObject().GetInChildren<UIText>();
    RefreshLabel();
}

// The focus is cleared only when it is this field's own, so destroying one field leaves another's
// editing alone.
void UIInputField::OnDestroy() {
    if (UICanvas* canvas = scene().GetSystem<UICanvas>()) {
        if (canvas->focusedField() == this) canvas->SetFocusedField(nullptr);
    }
}

void UIInputField::OnPointerDown(const PointerEvent&) {
    if (interactable) ActivateInputField();
}

void UIInputField::SetText(const std::string& text) {
    const std::string before = text_;
    SetTextWithoutNotify(text);
    // Compared after sanitising and trimming, so input that reduces to the current text fires
    // nothing, though the caret still moves to the end.
    if (text_ != before) onValueChanged.Invoke(text_);
}

void UIInputField::SetTextWithoutNotify(const std::string& text) {
    text_ = utf8::SanitizeSingleLine(text);
    if (characterLimit > 0) {
        std::size_t cut = 0;
        // Steps by code point and cuts at a byte offset: with a limit of 3, "héllo" becomes "hél",
        // which is 4 bytes because é takes two.
        for (std::size_t n = 0; n < characterLimit && cut < text_.size(); ++n) cut = utf8::Next(text_, cut);
        text_.resize(cut);
    }
    caret_ = anchor_ = text_.size();
    RefreshLabel();
}

void UIInputField::ActivateInputField() {
    if (focused_) return;
    // Set before the canvas is told, so a nested call to this method returns at the guard above.
    focused_ = true;
    if (selectAllOnFocus) {
        SelectAll();
    } else {
        caret_ = anchor_ = text_.size();
    }
    if (UICanvas* canvas = scene().GetSystem<UICanvas>()) canvas->SetFocusedField(this);
}

void UIInputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the canvas and the listeners are called: if either calls back in here, the
    // guard returns and onEndEdit fires once per edit.
    focused_ = false;
    anchor_ = caret_;
    if (UICanvas* canvas = scene().GetSystem<UICanvas>()) {
        // Another field may hold the focus by now, and it must not lose it.
        if (canvas->focusedField() == this) canvas->SetFocusedField(nullptr);
    }
    onEndEdit.Invoke(text_);
}

void UIInputField::SetCaretPosition(std::size_t bytes) {
    bytes = std::min(bytes, text_.size());
    // Snap back onto a code-point boundary.
    while (bytes > 0 && bytes < text_.size() && (static_cast<unsigned char>(text_[bytes]) & 0xC0) == 0x80)
        --bytes;
    caret_ = anchor_ = bytes;
}

void UIInputField::SelectAll() {
    anchor_ = 0;
    caret_ = text_.size();
}

// The caret may lie on either side of the anchor, hence the min and max. Without a selection it
// erases zero bytes, so ProcessText can call it unconditionally.
void UIInputField::DeleteSelection() {
    const std::size_t lo = std::min(caret_, anchor_), hi = std::max(caret_, anchor_);
    text_.erase(lo, hi - lo);
    caret_ = anchor_ = lo;
}

void UIInputField::ProcessText(const std::string& utf8In) {
    if (!interactable) return;
    std::string piece = utf8::SanitizeSingleLine(utf8In);
    if (piece.empty()) return;
    if (characterLimit > 0) {
        const std::size_t selected = utf8::Length(std::string_view(text_).substr(
            std::min(caret_, anchor_), std::max(caret_, anchor_) - std::min(caret_, anchor_)));
        // Selected text is about to be replaced, so it does not count against the limit. With
        // limit 5 and "cd" selected in "abcd", have is 2 and room is 3, so typing "wxyz" gives
        // "abwxy".
        const std::size_t have = utf8::Length(text_) - selected;
        // Returns before DeleteSelection, so input that has no room leaves the text and the
        // selection as they were.
        if (have >= characterLimit) return;
        const std::size_t room = characterLimit - have;
        std::size_t cut = 0;
        for (std::size_t n = 0; n < room && cut < piece.size(); ++n) cut = utf8::Next(piece, cut);
        piece.resize(cut);
    }
    DeleteSelection();
    text_.insert(caret_, piece);
    caret_ = anchor_ = caret_ + piece.size();
    Changed();
}

void UIInputField::ProcessKey(Key key, std::uint8_t mods) {
    const bool shift = (mods & kModShift) != 0;
    const bool ctrl = (mods & kModCtrl) != 0;
    // With Shift the anchor stays put and the selection grows or shrinks; without it both offsets
    // move together and the selection collapses.
    auto moveTo = [&](std::size_t to) {
        caret_ = to;
        if (!shift) anchor_ = to;
    };
    switch (key) {
        case Key::Enter:
            DeactivateInputField();
            return;
        case Key::A:
            if (ctrl) SelectAll();
            return;
        case Key::Backspace:
            if (!interactable) return;
            if (hasSelection()) {
                DeleteSelection();
            } else if (caret_ > 0) {
                // Removes the whole code point before the caret, since erasing a single byte could
                // leave broken UTF-8.
                const std::size_t from = utf8::Prev(text_, caret_);
                text_.erase(from, caret_ - from);
                caret_ = anchor_ = from;
            } else {
                return;
            }
            Changed();
            return;
        case Key::Delete:
            if (!interactable) return;
            if (hasSelection()) {
                DeleteSelection();
            } else if (caret_ < text_.size()) {
                // The caret stays where it is, and with no selection the anchor equals it, so both
                // offsets remain valid.
                text_.erase(caret_, utf8::Next(text_, caret_) - caret_);
            } else {
                return;
            }
            Changed();
            return;
        case Key::Left:
            // A plain arrow collapses the selection to its edge without stepping further: with
            // 1..4 selected, Left goes to 1 and Right to 4.
            if (hasSelection() && !shift) {
                moveTo(std::min(caret_, anchor_));
            } else {
                moveTo(utf8::Prev(text_, caret_));
            }
            return;
        case Key::Right:
            if (hasSelection() && !shift) {
                moveTo(std::max(caret_, anchor_));
            } else {
                moveTo(utf8::Next(text_, caret_));
            }
            return;
        case Key::Home:
            moveTo(0);
            return;
        case Key::End:
            moveTo(text_.size());
            return;
        default:
            return;
    }
}

// The label is updated first, so listeners that look at it find the new text.
void UIInputField::Changed() {
    RefreshLabel();
    onValueChanged.Invoke(text_);
}

void UIInputField::RefreshLabel() {
    if (UIText* label = textComponent.get()) {
        label->richText = false;  // typed markup is shown as typed, never interpreted
        label->SetText(text_);
    }
}

}  // namespace engine
