// The game-over card, built out of sight (scale 0) until its popup shows it.
#include "scene/screens/gameover_board.h"

#include "scene/art/palette.h"
#include "scene/screens/ui_kit.h"
#include "ui/popups/UI_GameOverBoard.h"

namespace scene::ui {
namespace {

// Shared by the card's secondary text: the distance caption here and both tiles' captions.
constexpr Color kCaption{0.45f, 0.40f, 0.36f, 1};
constexpr Color kTile{0, 0, 0, 0.06f};

// A tile with a caption over an icon and a figure; returns the figure's label.
engine::UIText* Tile(engine::SceneObject& card, const char* name, float x, const char* caption,
                     const char* icon, const Color& iconColor, engine::UIText** captionOut) {
    // Two tiles at x = -190 and 190, each 340 wide, cover -360 to -20 and 20 to 360, which leaves
    // a gap of 40 between them on the 860-wide card.
    auto* tile = Rect(card, name, kCenter, {x, -215}, {340, 170});
    Image(*tile, kTile, "rounded:34");
    engine::UIText* captionLabel = Label(*tile, "Caption", caption, 40, kCaption, kTop, {0, -36}, {320, 50});
    // The out pointer is optional: the coin tile passes null because nothing needs its caption
    // later, while the best tile hands its caption to the board.
    if (captionOut) *captionOut = captionLabel;
    auto* iconObject = Rect(*tile, "Icon", kCenter, {-105, -22}, {70, 70});
    Image(*iconObject, iconColor, std::string("icon/") + icon);
    auto* figure = Label(*tile, "Figure", "0", 76, palette::kTextDark, kCenter, {35, -20}, {230, 90});
    return figure;
}

}  // namespace

// Builds the tree under the parent and fills the board's pointers as each piece is made. Only the
// parts the board works with get a field; the ribbon, the distance caption and the badge's text
// are fixed once built.
UI_GameOverBoard* BuildGameOverBoard(engine::SceneObject& parent) {
    auto* card = Rect(parent, "GameOverBoard", kCenter, {0, 330}, {860, 760});
    auto* board = card->Add<UI_GameOverBoard>();
    // The panel is the card's own rect, so scaling it carries the ribbon, badge and tiles along as
    // children.
    board->panel = card->Get<engine::UIRect>();
    Image(*card, palette::kPanelLight, "panel");

    auto* ribbon = Rect(*card, "Ribbon", kTop, {0, 0}, {680, 150});
    Image(*ribbon, palette::kButtonRed, "button");
    Label(*ribbon, "GameOverTitle", "GAME OVER", 96, Color::White(), kStretch, {0, 8}, {0, 0});

    Label(*card, "DistanceCaption", "DISTANCE", 44, kCaption, kCenter, {0, 215}, {700, 60});
    board->distance = Label(*card, "Distance", "0", 190, palette::kTextDark, kCenter, {0, 95}, {760, 200});

    auto* badge = Rect(*card, "NewRecord", kCenter, {0, -40}, {480, 96});
    Image(*badge, palette::kGold, "pill");
    Label(*badge, "NewRecordText", "NEW RECORD!", 58, palette::kTextDark, kStretch, {0, 4}, {0, 0});
    // Holds the whole badge rather than its text, so pill and words appear or vanish together.
    board->newRecord = badge->Get<engine::UIRect>();

    board->best =
        Tile(*card, "BestTile", -190, "BEST", "achievements", palette::kButtonOrange, &board->bestCaption);
    board->coins = Tile(*card, "CoinTile", 190, "COINS", "coin", Color::White(), nullptr);

    board->Hide();
    return board;
}

}  // namespace scene::ui
