// The rows of the game-service screens: one slot per row, built once and filled each time a screen
// opens. An achievement shows its trophy (gold once unlocked), its title, a progress bar with the percent
// and the unlock day; a score shows its rank, the figure and its day, the player's best on a gold row.
#pragma once
#include <string>

#include "engine/core/core.h"
#include "platform/service_screen.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

namespace scene::ui {

struct ServiceRowSlot {
    engine::SceneObject* root = nullptr;
    engine::UIImage* back = nullptr;
    engine::SceneObject* badge = nullptr;
    engine::UIImage* badgePlate = nullptr;
    engine::UIImage* badgeIcon = nullptr;
    engine::UIText* badgeText = nullptr;
    engine::UIText* title = nullptr;
    engine::UIText* centred = nullptr;  // headings and notes
    engine::SceneObject* bar = nullptr;
    engine::UIImage* barFill = nullptr;
    engine::UIText* percent = nullptr;
    engine::UIText* date = nullptr;
    engine::SceneObject* bestTag = nullptr;

    static ServiceRowSlot Build(engine::SceneObject& parent, int index, float top, float height);
    void Fill(const platform::ServiceRow& row);
    // A slot that stands for the rows that do not fit.
    void FillMore(int hidden);
    void Clear();

private:
    // An achievement's title sits over its bar; a score stands alone, larger, in the middle.
    void Title(const std::string& text, float size, float y);
};

// "2026-12-23" -> "23 Dec 2026"; anything else is shown as it is.
std::string ReadableDay(const std::string& day);

}  // namespace scene::ui
