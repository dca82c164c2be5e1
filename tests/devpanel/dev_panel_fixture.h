// Fixture of the developer panel's tests: the screens' fixture scene whose HUD spawns the game's panel
// template, with helpers to type into a row and read its label colour back.
#pragma once
#include <string>

#include "devpanel/DebugInputControl.h"
#include "devpanel/DevOptionControl.h"
#include "scene/screens/devpanel_template.h"
#include "tests/ui/screens_fixture.h"

namespace devpaneltest {

// Opens the developer panel inside a test scene and reaches its rows by object name. SetUp hands
// the panel template to the HUD, so it must run before Open, which spawns the panel, lets frames
// run and returns the live instance. The static helpers take that panel and go through Row to a
// row's input field, text or label colour.
class DevPanelFixture : public uitest::ScreensFixture {
protected:
    void SetUp() override {
        uitest::ScreensFixture::SetUp();
        hud->devoptionPrefab = scene::ui::DevPanelTemplate();
    }

    DevOptionControl* Open() {
        hud->OpenDevSetting();
        Frames();
        std::vector<DevOptionControl*> all;
        for (const engine::SceneObject* root : scene->roots()) root->GetAllInChildren<DevOptionControl>(all);
        // Walks from the back and skips destroyed panels, so a test that opens the panel several
        // times gets a live one; null means none was found.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (!(*it)->sceneObject().isDestroyed()) return *it;
        return nullptr;
    }
    static DebugInputControl* Row(DevOptionControl& panel, const std::string& name) {
        // The name must be that of an existing row, since the result of the lookup is used
        // directly.
        return panel.sceneObject().FindChild(name)->Get<DebugInputControl>();
    }
    static std::string Text(DevOptionControl& panel, const std::string& name) {
        return Row(panel, name)->text();
    }
    static std::string Label(DevOptionControl& panel, const std::string& name) {
        return Row(panel, name)->desc->text();
    }
    static bool Red(DevOptionControl& panel, const std::string& name) {
        return Row(panel, name)->desc->color == DebugInputControl::kNotUnderstood;
    }
    static bool Black(DevOptionControl& panel, const std::string& name) {
        return Row(panel, name)->desc->color == DebugInputControl::kUnderstood;
    }
    static void Type(DevOptionControl& panel, const std::string& name, const std::string& text) {
        Row(panel, name)->input->SetText(text);
    }
};

}  // namespace devpaneltest
