// UIInputField edited through the canvas by fed key and text events: focus by a press, select-all on
// focus, UTF-8 typing and backspace, caret keys, Ctrl+A, Enter ending the edit, a press elsewhere ending
// it, and unsafe input (control characters, malformed UTF-8) kept out of the single line.
#include <gtest/gtest.h>

#include "ui_test_helpers.h"

namespace {

using engine::Key;

class UIInputFieldEditing : public uitest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        auto* row = uitest::Element(scene, nullptr, "row", {0, 0}, {600, 80});
        row->Add<engine::UIImage>();
        field = row->Add<engine::UIInputField>();
        auto* labelObj = uitest::Element(scene, row, "Text", {0, 0}, {580, 70});
        label = labelObj->Add<engine::UIText>();
        // Wired after creation, as a template would: Awake ran before the label existed.
        field->textComponent = label;
        field->SetTextWithoutNotify("25.00");
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        other = uitest::Element(scene, nullptr, "other", {0, -600}, {200, 200});
        other->Add<engine::UIImage>();
    }
    void Step() {
        Frame();
        NextInput();
    }

    engine::UIInputField* field = nullptr;
    engine::UIText* label = nullptr;
    engine::SceneObject* other = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(UIInputFieldEditing, TypingReplacesTheSelectionAndEnterEndsEditing) {
    NextInput();
    input.TapOn("row");
    Step();
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(canvas->focusedField(), field);
    EXPECT_EQ(field->selectionAnchor(), 0u);  // everything selected on focus
    EXPECT_EQ(field->caretPosition(), 5u);

    input.Text("3");
    input.Text("0.5");
    Step();
    EXPECT_EQ(field->text(), "30.5");
    EXPECT_EQ(label->text(), "30.5");

    input.KeyPress(Key::Backspace);
    input.KeyPress(Key::Left);
    input.KeyPress(Key::Left);
    input.Text("7");
    Step();
    EXPECT_EQ(field->text(), "370.");

    input.KeyPress(Key::A, engine::kModCtrl);
    input.Text("1,2,");
    input.KeyPress(Key::Enter);
    input.Text("9");  // after Enter: no longer editing
    Step();
    EXPECT_EQ(field->text(), "1,2,");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>({"1,2,"}));
    EXPECT_EQ(changes.back(), "1,2,");
    EXPECT_EQ(changes.size(), 5u);  // "3", "30.5", "30.", "370.", "1,2,"
}

TEST_F(UIInputFieldEditing, Utf8CharactersAreEditedWhole) {
    field->selectAllOnFocus = false;
    field->SetTextWithoutNotify("");
    NextInput();
    input.TapOn("row");
    input.Text("레벨");
    input.Text("é");
    Step();
    EXPECT_EQ(field->text(), "레벨é");
    input.KeyPress(Key::Backspace);
    input.KeyPress(Key::Home);
    input.KeyPress(Key::Delete);
    Step();
    EXPECT_EQ(field->text(), "벨");
    input.KeyPress(Key::End);
    input.KeyPress(Key::Left, engine::kModShift);  // select the last character
    input.Text("1");
    Step();
    EXPECT_EQ(field->text(), "1");

    // A character limit counts code points, not bytes, for typing and for set text alike.
    field->characterLimit = 3;
    input.Text("벨é");
    input.Text("xyz");
    Step();
    EXPECT_EQ(field->text(), "1벨é");
    field->SetText("abcdef");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(UIInputFieldEditing, UnsafeTextStaysOutOfTheLine) {
    field->SetTextWithoutNotify("");
    NextInput();
    input.TapOn("row");
    input.Text("1\n2\t3\x01");
    input.Text(std::string("4\xC3"));         // truncated sequence
    input.Text(std::string("\xE0\x80\xAF"));  // overlong '/'
    input.Text(std::string("\xED\xA0\x80"));  // a surrogate
    Step();
    EXPECT_EQ(field->text(), "1234");
    field->SetText("a\r\nb<b>c</b>");
    EXPECT_EQ(field->text(), "ab<b>c</b>");
    EXPECT_FALSE(label->richText);  // the label shows the markup as typed
    EXPECT_EQ(label->runs().size(), 1u);
}

TEST_F(UIInputFieldEditing, APressElsewhereEndsEditingAndKeysGoNowhere) {
    NextInput();
    input.TapOn("row");
    Step();
    input.TapOn("other");
    Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(canvas->focusedField(), nullptr);
    EXPECT_EQ(ends, std::vector<std::string>({"25.00"}));
    input.Text("x");
    input.KeyPress(Key::Backspace);
    Step();
    EXPECT_EQ(field->text(), "25.00");
    EXPECT_TRUE(changes.empty());

    // Deactivating the row while it is edited ends the edit too.
    input.TapOn("row");
    Step();
    field->sceneObject().SetActive(false);
    input.Text("x");
    Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_EQ(field->text(), "25.00");
}

TEST_F(UIInputFieldEditing, SpaceTypesWhileEditingInsteadOfHolding) {
    auto* play = uitest::Element(scene, nullptr, "play", {0, 600}, {200, 200});
    auto* log = play->Add<uitest::PointerLog>();
    play->Add<engine::UIHoldTarget>();
    NextInput();
    input.TapOn("row");
    Step();
    input.KeyDown(Key::Space);
    input.Text(" ");
    Step();
    EXPECT_EQ(field->text(), " ");
    EXPECT_TRUE(log->downs.empty());
}

}  // namespace
