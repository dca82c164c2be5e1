// engine::UIInputField: an editable single-line text with a caret and a selection, shown through its text
// label (textComponent, found among its children on Awake when not set). A pointer-down on the field
// starts editing (selecting all by default); while it edits, UICanvas hands it this frame's typed text
// and key presses: UTF-8 text, Backspace, Delete, Left/Right/Home/End (Shift extends the selection),
// Ctrl+A selects all, Enter ends editing. A pointer-down elsewhere ends editing too. onValueChanged fires
// on every change of the text, onEndEdit once when editing ends.
#pragma once
#include <cstddef>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/input/key.h"

namespace engine {

class UIText;

class UIInputField : public Behaviour {
public:
    Ref<UIText> textComponent;
    bool interactable = true;
    bool selectAllOnFocus = true;
    std::size_t characterLimit = 0;  // in code points; 0 = none
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void Awake() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDestroy() override;

    const std::string& text() const { return text_; }
    // Sets the text (sanitised to one line), puts the caret at its end, updates the label and fires
    // onValueChanged when it changed. SetTextWithoutNotify does the same silently.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends editing; fires onEndEdit if it was editing.
    void DeactivateInputField();

    // Byte offsets into text() (always on code-point boundaries). The selection is anchor..caret.
    std::size_t caretPosition() const { return caret_; }
    std::size_t selectionAnchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    void SetCaretPosition(std::size_t bytes);
    void SelectAll();

    // Editing input (UICanvas calls these for the focused field; tests may too).
    void ProcessText(const std::string& utf8);
    void ProcessKey(Key key, std::uint8_t mods);

private:
    void DeleteSelection();
    void Changed();
    void RefreshLabel();
    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    bool focused_ = false;
};

}  // namespace engine
