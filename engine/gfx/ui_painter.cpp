// UIPainter: sprite ids to shapes and icons, text layout with alignment, line breaks and word wrap.
#include "engine/gfx/ui_painter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/gfx/picture_atlas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace engine {
namespace {

// Ties the part of a sprite id after "icon/" to the shape the draw list knows.
struct IconName {
    const char* name;
    CanvasIcon icon;
};
// The spellings are lookup keys used by UI sprite ids; changing one makes the ids that use it
// unknown.
constexpr IconName kIcons[] = {
    {"play", CanvasIcon::Play},
    {"pause", CanvasIcon::Pause},
    {"skins", CanvasIcon::Skins},
    {"ranking", CanvasIcon::Ranking},
    {"achievements", CanvasIcon::Achievements},
    {"moregames", CanvasIcon::MoreGames},
    {"sound_on", CanvasIcon::SoundOn},
    {"sound_off", CanvasIcon::SoundOff},
    {"vibration_on", CanvasIcon::VibrationOn},
    {"vibration_off", CanvasIcon::VibrationOff},
    {"close", CanvasIcon::Close},
    {"coin", CanvasIcon::Coin},
    {"back", CanvasIcon::Back},
    {"check", CanvasIcon::Check},
    {"chevrons_up", CanvasIcon::ChevronsUp},
};

// Exact, case-sensitive match. The pointer leads into the static table; null sends PaintImage to
// its unknown-sprite branch.
const CanvasIcon* FindIcon(const char* name) {
    for (const IconName& n : kIcons) {
        if (std::strcmp(n.name, name) == 0) return &n.icon;
    }
    return nullptr;
}

// Any method other than these three becomes None.
CanvasFill ToFill(FillMethod m) {
    switch (m) {
        case FillMethod::Horizontal:
            return CanvasFill::Horizontal;
        case FillMethod::Vertical:
            return CanvasFill::Vertical;
        case FillMethod::Radial360:
            return CanvasFill::Radial360;
        default:
            return CanvasFill::None;
    }
}

// k changes red, green and blue only, so darkening a colour does not make it more transparent;
// alpha has its own factor. Nothing is clamped here.
Color Scale(Color c, float k, float alpha = 1) {
    return {c.r * k, c.g * k, c.b * k, c.a * alpha};
}

}  // namespace

// items_ is a member so its storage can be reused between calls. When an item has both an image
// and a text, the text is added second and lies on top.
void UIPainter::Paint(const Scene& scene, const UICanvas& canvas, CanvasDrawList& out) {
    canvas.CollectDrawList(scene, items_);
    for (const UIDrawItem& item : items_) {
        if (item.image) PaintImage(*item.image, item.world, out, item.shade);
        if (item.text) PaintText(*item.text, item.world, out, item.shade);
    }
}

void UIPainter::PaintImage(const UIImage& image, const UIWorldRect& world, CanvasDrawList& out, float shade) {
    const CanvasRect r{world.min, world.max};
    const Vec2 size = r.size();
    // Empty rects and fully transparent images add nothing, and an unknown id on one is not
    // reported.
    if (size.x <= 0 || size.y <= 0 || image.color.a <= 0) return;
    const std::string& id = image.sprite;
    const Color c = Scale(image.color, shade);
    const CanvasFill fill = ToFill(image.fillMethod);
    const float amount = image.fillAmount();
    const float shortSide = std::min(size.x, size.y);
    // Only shapes drawn through box follow the fill method and amount; rings, gradients, shadows,
    // pictures and icons are drawn whole.
    auto box = [&](float radius) { out.FilledBox(r, c, radius, fill, amount); };
    if (id.empty()) {
        box(0);
    } else if (id == "rounded") {
        // A quarter of the short side, at most 32: a short side of 100 gives 25, one of 200 gives
        // 32.
        box(std::min(32.0f, shortSide * 0.25f));
    } else if (id.rfind("rounded:", 0) == 0) {
        // Skips the eight characters of "rounded:". Text that is not a number reads as 0, which
        // gives square corners.
        box(static_cast<float>(std::atof(id.c_str() + 8)));
    } else if (id == "pill" || id == "circle") {
        // Half the short side rounds the ends fully, so "circle" is a true circle only in a square
        // rect.
        box(shortSide * 0.5f);
    } else if (id == "ring") {
        out.Ring(r.center(), shortSide * 0.5f, shortSide * 0.12f, c);
    } else if (id == "panel") {
        const float radius = std::min(40.0f, shortSide * 0.2f);
        // Three faint boxes, largest first, overlap into a shadow that is darkest near the card.
        // They must come before the card. y points up, so each sits 10 units lower: with grow 6 it
        // reaches 16 below the card and stops 4 short of its top.
        for (int i = 3; i >= 1; --i) {
            const float grow = static_cast<float>(i) * 6;
            out.Box({r.min - Vec2(grow, grow + 10), r.max + Vec2(grow, grow - 10)},
                    Color(0, 0, 0, 0.07f * c.a), radius + grow);
        }
        box(radius);
    } else if (id == "button") {
        const float radius = std::min(36.0f, shortSide * 0.3f);
        const float lip = std::min(14.0f, size.y * 0.12f);
        // The same box moved down by lip, in a darker colour. The face drawn next covers all but a
        // strip along the bottom: 12 units for a button 100 high.
        out.Box({r.min + Vec2(0, -lip), r.max - Vec2(0, lip)}, Scale(c, 0.62f), radius);
        box(radius);
        // A faint white band over the upper part of the face, inset at the sides to stay clear of
        // the round corners.
        out.Box({Vec2(r.min.x + radius * 0.6f, r.max.y - size.y * 0.42f),
                 Vec2(r.max.x - radius * 0.6f, r.max.y - lip * 0.5f)},
                Color(1, 1, 1, 0.16f * c.a), radius * 0.7f);
    } else if (id == "gradient") {
        out.Gradient(r, c, Scale(c, 0.6f));
    } else if (id == "shadow") {
        // Four boxes, growing by 32, 24, 16 and 8 percent of the short side, build up towards the
        // middle for a soft edge. They take the image's own colour.
        for (int i = 4; i >= 1; --i) {
            const float grow = static_cast<float>(i) * 0.08f * shortSide;
            out.Box({r.min - Vec2(grow), r.max + Vec2(grow)}, Color(c.r, c.g, c.b, c.a * 0.12f),
                    shortSide * 0.5f);
        }
    } else if (id.rfind("picture:", 0) == 0) {
        const PictureAtlas::Region* pic = PictureAtlas::Main().Find(std::string_view(id).substr(8));
        // A missing picture draws nothing and logs nothing, unlike an unknown sprite id.
        if (pic && pic->width > 0 && pic->height > 0) {
            // The smaller ratio makes both sides fit: a 200 x 100 picture in a 100 x 100 rect gets
            // 0.5 and is drawn 100 x 50, centred.
            const float k =
                std::min(size.x / static_cast<float>(pic->width), size.y / static_cast<float>(pic->height));
            const Vec2 half =
                Vec2(static_cast<float>(pic->width), static_cast<float>(pic->height)) * k * 0.5f;
            out.Picture({r.center() - half, r.center() + half}, pic->uvTopLeft, pic->uvBottomRight, c);
        }
    } else if (const CanvasIcon* icon = id.rfind("icon/", 0) == 0 ? FindIcon(id.c_str() + 5) : nullptr) {
        // The coin keeps its gold whatever the tint, so a white icon tint reads as the real coin.
        const Color& tint = image.color;
        const bool white = tint.r > 0.99f && tint.g > 0.99f && tint.b > 0.99f;
        // The gold replaces only a white tint; it keeps the image's alpha and still darkens with
        // shade.
        out.Icon(*icon, r,
                 *icon == CanvasIcon::Coin && white ? Scale(Color(1.0f, 0.8f, 0.2f, c.a), shade) : c);
    } else {
        // An "icon/" id with an unlisted name ends here too. Each id is logged once per painter,
        // as painting repeats and would flood the log.
        if (std::find(warned_.begin(), warned_.end(), id) == warned_.end()) {
            warned_.push_back(id);
            Log::Line("UI sprite '" + id + "' is unknown; drawn as a plain rectangle");
        }
        box(0);
    }
}

// Fills pieces_ and lines_ by greedy wrapping. Pieces hold run indices and byte ranges, so runs
// must stay unchanged until they are drawn, and the next call discards them. A maxWidth of 0 or
// less turns wrapping off.
void UIPainter::BuildLines(const std::vector<TextRun>& runs, float scale, float maxWidth) {
    pieces_.clear();
    lines_.clear();
    LineLayout line{0, 0, 0, 0, 0};
    auto metrics = [&](const TextRun& run) {
        // The tallest run on a line sets its height. Descent lies below the baseline as a negative
        // number, hence the min.
        line.ascent = std::max(line.ascent, fonts_->Ascent(run.style.size * scale));
        line.descent = std::min(line.descent, fonts_->Descent(run.style.size * scale));
    };
    auto finish = [&] {
        // Trailing spaces do not count for alignment.
        while (line.pieceCount > 0) {
            const Piece& last = pieces_[line.firstPiece + line.pieceCount - 1];
            const std::string& t = runs[last.run].text;
            // A token is either all spaces or has none, so its first byte tells which.
            if (last.end > last.begin && t[last.begin] == ' ') {
                line.width -= last.width;
                pieces_.pop_back();
                --line.pieceCount;
            } else {
                break;
            }
        }
        // A line that gathered no height borrows the first run's.
        if (line.ascent == 0 && !runs.empty()) metrics(runs.front());
        lines_.push_back(line);
        // Taken after the trailing spaces are popped, so the next line starts at the right piece.
        line = LineLayout{pieces_.size(), 0, 0, 0, 0};
    };
    for (std::size_t ri = 0; ri < runs.size(); ++ri) {
        const TextRun& run = runs[ri];
        const std::string& t = run.text;
        const float size = run.style.size * scale;
        metrics(run);
        std::size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                finish();
                // Gives the new line a height even if it stays empty, so "a\n\nb" keeps its blank
                // middle line.
                metrics(run);
                ++i;
                continue;
            }
            // One token: a run of spaces or a word.
            const bool space = t[i] == ' ';
            std::size_t j = i;
            while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) ++j;
            const float w = fonts_->MeasureLine(std::string_view(t).substr(i, j - i), size, run.style.bold);
            // Spaces at the very start of the text are kept, because lines_ is still empty then.
            if (space && line.pieceCount == 0 && !lines_.empty()) {
                i = j;  // a wrapped line starts at its next word
                continue;
            }
            // Only words wrap. A word wider than the rect stays whole on its own line, since a
            // line with no pieces does not break. The half unit absorbs rounding: at width 80 of
            // 100, a word of 20.4 stays and one of 21 moves down.
            if (!space && maxWidth > 0 && line.pieceCount > 0 && line.width + w > maxWidth + 0.5f) {
                finish();
                metrics(run);
            }
            pieces_.push_back({ri, i, j, w});
            ++line.pieceCount;
            line.width += w;
            i = j;
        }
    }
    // Closes the last line, which no newline or wrap has ended.
    finish();
}

void UIPainter::PaintText(const UIText& text, const UIWorldRect& world, CanvasDrawList& out, float shade) {
    const std::vector<TextRun>& runs = text.runs();
    if (runs.empty()) return;
    // Text shrinks with its rect, as images do; a rect scaled to nothing (a popup at the end of its close)
    // shows nothing.
    const float scale = std::abs(world.scale.y);
    if (scale <= 0 || std::abs(world.scale.x) <= 0) return;
    const Vec2 size = world.size();
    // The rect's width is already scaled, so it matches the scaled font sizes.
    BuildLines(runs, scale, size.x);
    float total = 0;
    for (const LineLayout& l : lines_) total += (l.ascent - l.descent) * 1.05f;
    // Relies on the alignment values running row by row, three to a row: 5 gives column 2 and row
    // 1, right aligned in the middle.
    const int a = static_cast<int>(text.alignment);
    const int column = a % 3, row = a / 3;
    // y points up, so text starts from its top edge and moves down; total must use the same line
    // step as the loop or centred and bottom text would shift.
    float top = row == 0 ? world.max.y : row == 1 ? world.center().y + total * 0.5f : world.min.y + total;
    for (const LineLayout& l : lines_) {
        const float baseline = top - l.ascent;
        // Each line is aligned by its own width.
        float x = column == 0   ? world.min.x
                  : column == 1 ? world.center().x - l.width * 0.5f
                                : world.max.x - l.width;
        for (std::size_t p = l.firstPiece; p < l.firstPiece + l.pieceCount; ++p) {
            const Piece& piece = pieces_[p];
            const TextRun& run = runs[piece.run];
            const std::string_view s =
                std::string_view(run.text).substr(piece.begin, piece.end - piece.begin);
            const Color c = run.style.color;
            const float fontSize = run.style.size * scale;
            // A soft drop shadow keeps light text readable over the bright 3D world (pressed or not).
            const float luminance = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            // Judged on the unshaded colour, so pressing a control does not make the shadow
            // vanish. White scores 1.0 and gets one; pure blue scores 0.11 and does not.
            if (luminance > 0.6f && c.a > 0) {
                out.Text(*fonts_, s, Vec2(x + fontSize * 0.04f, baseline - fontSize * 0.06f), fontSize,
                         Color(0, 0, 0, 0.28f * c.a), run.style.bold);
            }
            out.Text(*fonts_, s, Vec2(x, baseline), fontSize, Scale(c, shade), run.style.bold);
            x += piece.width;
        }
        // Moves to the line's bottom and 5 percent further, matching the 1.05 in total. With
        // ascent 8 and descent -2, a top of 100 gives baseline 92 and next top 89.5.
        top = baseline + l.descent - (l.ascent - l.descent) * 0.05f;
    }
}

}  // namespace engine
