// One developer-panel row: label, value text, and the label colour that reports a commit.
#include "devpanel/DebugInputControl.h"

#include "devpanel/TuningText.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"

// Passes text between a row's two widgets and the code that owns the row: values come in through
// Refresh, typed text goes out through text(), and MarkParsed shows the outcome of a parse. Each
// widget pointer is tested before use, so a row may lack either one.
void DebugInputControl::Awake() {
    if (desc) desc->fontSize = kDescFontSize;
}

void DebugInputControl::Start() {
    if (onValueCommited) onValueCommited();
}

void DebugInputControl::Refresh(const std::string& _txt) {
    if (input) input->SetText(_txt);
}

void DebugInputControl::Refresh(const std::vector<float>& _val) {
    Refresh(tuningtext::FormatArray(_val));
}

DebugInputControl* DebugInputControl::SetDesc(const std::string& _txt) {
    if (desc) desc->SetText(_txt);
    return this;
}

const std::string& DebugInputControl::text() const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string kEmpty;
    return input ? input->text() : kEmpty;
}

void DebugInputControl::MarkParsed(bool understood) {
    if (desc) desc->color = understood ? kUnderstood : kNotUnderstood;
}
