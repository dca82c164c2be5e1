// The developer panel's layout. The rows' labels are small (their size is fixed at 20), so the panel is laid
// out in a half-size frame scaled up twice: 540 x 960 units filling the 1080 x 1920 canvas.
#include "scene/screens/devpanel_template.h"

#include <string>

#include "data/TuningTable.h"
#include "devpanel/DebugInputControl.h"
#include "devpanel/DevOptionControl.h"
#include "scene/art/palette.h"
#include "scene/screens/ui_kit.h"

namespace scene::ui {
namespace {

constexpr Vec2 kFrame{540, 960};
constexpr float kRowHeight = 30;
constexpr float kRowStep = 32.5f;
constexpr float kFirstRowY = -62;  // from the frame's top edge
constexpr float kLabelWidth = 200;
constexpr float kInputWidth = 318;

DebugInputControl* Row(engine::SceneObject& frame, const std::string& name, int index) {
    auto* row = Rect(frame, name, kTop, {0, kFirstRowY - index * kRowStep}, {kFrame.x - 16, kRowHeight});
    auto* control = row->Add<DebugInputControl>();

    auto* label = Label(*row, "Label", "", DebugInputControl::kDescFontSize, DebugInputControl::kUnderstood,
                        {{0, 0}, {0, 1}, {0, 0.5f}}, {4, 0}, {kLabelWidth, 0}, false);
    label->alignment = engine::TextAlignment::MiddleLeft;
    control->desc = label;

    auto* input = Rect(*row, "Input", {{1, 0}, {1, 1}, {1, 0.5f}}, {-2, 0}, {kInputWidth, -2});
    Image(*input, Color::White(), "rounded:6", true);
    auto* field = input->Add<engine::UIInputField>();
    auto* text = Label(*input, "Text", "", 15, palette::kTextDark, kStretch, {0, 0}, {-12, 0}, false);
    text->alignment = engine::TextAlignment::MiddleLeft;
    field->textComponent = text;
    control->input = field;
    return control;
}

// One row for a value, named after it.
template <class Value>
void AddRows(engine::SceneObject& frame, const char* name, const Value&, int& index,
             DebugInputControl*& row) {
    row = Row(frame, name, index++);
}

// One row per level, named NAME_0, NAME_1 ...
void AddRows(engine::SceneObject& frame, const char* name, const tuning::FloatRows& levels, int& index,
             std::vector<DebugInputControl*>& rows) {
    for (std::size_t i = 0; i < levels.size(); ++i)
        rows.push_back(Row(frame, std::string(name) + "_" + std::to_string(i), index++));
}

}  // namespace

engine::Template DevPanelTemplate() {
    return engine::Template("DevPanel", [](engine::SceneObject& root) {
        auto* rect = root.Add<engine::UIRect>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        // Catches every tap so nothing behind the panel reacts while a tester types.
        Image(root, palette::kPanelLight, "", true);

        auto* frame = Rect(root, "Frame", kCenter, {0, 0}, kFrame);
        frame->node().SetLocalScale(engine::Vec3(2, 2, 1));
        Label(*frame, "Title", "DEV OPTIONS", 26, palette::kTextDark, kTop, {0, -24}, {kFrame.x, 36});

        auto* panel = root.Add<DevOptionControl>();
        int index = 0;
        // Rows in the order the panel fills them; a per-level table gets one row per level of its launch
        // default, never more rows than levels.
#define TRUNDLO_PANEL_TEMPLATE_ROW(NAME, TYPE, FORMAT, ...) \
    AddRows(*frame, #NAME, tuning::defaults::NAME(), index, panel->NAME);
        TRUNDLO_PANEL_TUNING(TRUNDLO_PANEL_TEMPLATE_ROW)
#undef TRUNDLO_PANEL_TEMPLATE_ROW

        engine::Ref<DevOptionControl> ref(panel);
        // Where the last export went: a path, shown as typed (no markup).
        panel->exportStatus = Label(*frame, "DevExportStatus", "", 14, palette::kTextDark, kBottom, {0, 72},
                                    {kFrame.x - 16, 22}, false);
        panel->exportStatus->richText = false;
        auto* commit = Rect(*frame, "DevCommitButton", kBottom, {-178, 34}, {168, 52});
        Button(
            *commit, palette::kButtonGreen, "COMMIT", "",
            [ref] {
                if (ref) ref->CommitValues();
            },
            24);
        auto* exported = Rect(*frame, "DevExportButton", kBottom, {0, 34}, {168, 52});
        Button(
            *exported, palette::kButtonGreen, "EXPORT", "",
            [ref] {
                if (ref) ref->ExportValues();
            },
            24);
        auto* close = Rect(*frame, "DevCloseButton", kBottom, {178, 34}, {168, 52});
        Button(
            *close, palette::kButtonRed, "CLOSE", "",
            [ref] {
                if (ref) ref->CLose();
            },
            24);
    });
}

}  // namespace scene::ui
