// DebugInputControl: one row of the developer panel: a label that names a tuning value and reports the
// last commit by its colour, and the input field holding the value as text.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine {
class UIInputField;
class UIText;
}  // namespace engine

class DebugInputControl : public engine::Behaviour {
public:
    engine::UIInputField* input = nullptr;
    engine::UIText* desc = nullptr;
    std::function<void()> onValueCommited;

    static constexpr float kDescFontSize = 20;
    static constexpr engine::Color kUnderstood{0, 0, 0, 1};
    static constexpr engine::Color kNotUnderstood{1, 0, 0, 1};

    void Awake() override;
    void Start() override;

    void Refresh(const std::string& _txt);
    void Refresh(const std::vector<float>& _val);
    DebugInputControl* SetDesc(const std::string& _txt);

    // The row's text as typed ("" without an input field).
    const std::string& text() const;
    // Colours the label after a commit of this row.
    void MarkParsed(bool understood);
};
