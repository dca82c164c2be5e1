// engine::UIPainter: turns the UI canvas's visible elements into a CanvasDrawList (no GPU). Images draw by
// their sprite id, texts by their styled runs with alignment, line breaks and word wrap inside their rect.
// Sprite ids the painter knows:
//   ""  plain rectangle          "rounded" (or "rounded:R", R canvas units)   "pill"   "circle"   "ring"
//   "panel"  rounded card with a soft shadow      "button"  rounded with a darker lip and a highlight
//   "gradient"  the colour at the top fading to 60 % at the bottom   "shadow"  soft dark blur under things
//   "icon/<name>" with name one of: play pause skins ranking achievements moregames sound_on sound_off
//       vibration_on vibration_off close coin back check chevrons_up
//   "picture:<name>"  a picture of PictureAtlas::Main(), fitted inside the rect with its aspect ratio kept
//       and tinted by the image colour; nothing while the name is unknown
// Fonts: Latin text is DejaVu Sans, Hangul is NanumGothic, picked per character (UIText.font is not needed);
// bold picks the bold cuts.
#pragma once
#include <string>
#include <vector>

#include "engine/gfx/canvas_draw_list.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_canvas.h"

namespace engine {

class Scene;
class UIImage;
class UIText;

class UIPainter {
public:
    explicit UIPainter(FontLibrary& fonts) : fonts_(&fonts) {}
    // Appends the scene's UI (in draw order) to out.
    void Paint(const Scene& scene, const UICanvas& canvas, CanvasDrawList& out);
    // shade multiplies the colours' red, green and blue (a pressed control, UIDrawItem::shade).
    void PaintImage(const UIImage& image, const UIWorldRect& rect, CanvasDrawList& out, float shade = 1);
    void PaintText(const UIText& text, const UIWorldRect& rect, CanvasDrawList& out, float shade = 1);

private:
    struct Piece {
        std::size_t run;
        std::size_t begin, end;  // bytes of the run's text
        float width;
    };
    struct LineLayout {
        std::size_t firstPiece, pieceCount;
        float width, ascent, descent;
    };
    void BuildLines(const std::vector<TextRun>& runs, float scale, float maxWidth);
    FontLibrary* fonts_;
    std::vector<UIDrawItem> items_;
    std::vector<Piece> pieces_;
    std::vector<LineLayout> lines_;
    std::vector<std::string> warned_;
};

}  // namespace engine
