// Building and filling the service screens' row slots.
#include "scene/screens/service_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scene/art/palette.h"
#include "scene/screens/ui_kit.h"

namespace scene::ui {
namespace {

// A row slot is built once with the parts of every row kind, then reused. Fill first clears the
// slot, then switches on and sets just the parts its row kind needs, so nothing from the previous
// row shows through. Title and ReadableDay format text for it, and FillMore passes it a made-up
// row. Any new part or changed property has to be reset in Clear or set on every use.
constexpr Color kRowBack{0, 0, 0, 0.05f};
constexpr Color kBestBack{1.0f, 0.80f, 0.15f, 0.45f};
constexpr Color kLocked{0.70f, 0.67f, 0.63f, 1};
constexpr Color kQuiet{0.45f, 0.40f, 0.36f, 1};
constexpr Color kBarBack{0, 0, 0, 0.10f};

// Despite the name, the alignment is the caller's choice: the date passes right. The box is placed
// by its centre in either case.
engine::UIText* LeftLabel(engine::SceneObject& parent, const char* name, float size, const Color& color,
                          Vec2 pos, Vec2 box, bool bold, engine::TextAlignment align) {
    engine::UIText* t = Label(parent, name, "", size, color, kCenter, pos, box, bold);
    t->alignment = align;
    return t;
}

}  // namespace

ServiceRowSlot ServiceRowSlot::Build(engine::SceneObject& parent, int index, float top, float height) {
    ServiceRowSlot s;
    const float width = 840;
    // The position is the row's centre, hence the half: with top -215 and height 94, row 0 is at
    // -262 and row 1 at -356. Taking 8 off the height leaves a gap between neighbours.
    s.root = Rect(parent, "Row" + std::to_string(index), kTop, {0, top - height * (index + 0.5f)},
                  {width, height - 8});
    s.back = Image(*s.root, kRowBack, "rounded:24");

    s.badge = Rect(*s.root, "Badge", kCenter, {-width * 0.5f + 50, 0}, {70, 70});
    s.badgePlate = Image(*s.badge, kLocked, "circle");
    auto* icon = Rect(*s.badge, "Icon", kCenter, {0, 2}, {46, 46});
    s.badgeIcon = Image(*icon, Color::White(), "icon/achievements");
    s.badgeText = Label(*s.badge, "Rank", "", 38, Color::White(), kStretch, {0, 3}, {0, 0});

    const auto left = engine::TextAlignment::MiddleLeft;
    const auto right = engine::TextAlignment::MiddleRight;
    s.title = LeftLabel(*s.root, "RowTitle", 36, palette::kTextDark, {-95, 16}, {470, 44}, true, left);
    s.centred = Label(*s.root, "RowText", "", 40, palette::kTextDark, kStretch, {0, 2}, {0, 0});

    s.bar = Rect(*s.root, "Bar", kCenter, {-125, -20}, {410, 18});
    Image(*s.bar, kBarBack, "pill");
    auto* fill = Rect(*s.bar, "Fill", kStretch, {0, 0}, {0, 0});
    s.barFill = Image(*fill, palette::kButtonGreen, "pill");
    s.barFill->fillMethod = engine::FillMethod::Horizontal;
    s.percent = LeftLabel(*s.root, "Percent", 30, kQuiet, {145, -20}, {110, 40}, true, left);

    // The box's right edge is at 290 + 115 = 405, 15 inside the row's edge at 420, and right
    // alignment lines the dates up there.
    s.date = LeftLabel(*s.root, "Date", 30, kQuiet, {width * 0.5f - 130, 0}, {230, 44}, false, right);
    s.bestTag = Rect(*s.root, "BestTag", kCenter, {60, 0}, {130, 54});
    Image(*s.bestTag, palette::kButtonOrange, "pill");
    Label(*s.bestTag, "BestText", "BEST", 32, Color::White(), kStretch, {0, 2}, {0, 0});

    // Has to come last, since Clear uses the root, back and badge pointers set above.
    s.Clear();
    return s;
}

// The loop reaches direct children only. The badge's icon and text lie one level deeper and are
// alternatives, so they are switched off by name; the bar's fill and the best tag's caption stay
// active and show with their parents. The back colour is reset because a best score changes it.
void ServiceRowSlot::Clear() {
    root->SetActive(false);
    for (engine::Node* child : root->node().children()) child->object().SetActive(false);
    back->color = kRowBack;
    badgeIcon->sceneObject().SetActive(false);
    badgeText->sceneObject().SetActive(false);
}

void ServiceRowSlot::Fill(const platform::ServiceRow& row) {
    Clear();
    root->SetActive(true);
    using Kind = platform::ServiceRow::Kind;
    switch (row.kind) {
        case Kind::Achievement: {
            // The finite test comes first because clamp would let NaN through; such a value counts
            // as 0.
            const double share = std::isfinite(row.percent) ? std::clamp(row.percent, 0.0, 100.0) : 0.0;
            const bool unlocked = !row.date.empty() || share >= 100;
            back->sceneObject().SetActive(true);
            badge->SetActive(true);
            badgePlate->color = unlocked ? palette::kGold : kLocked;
            badgeIcon->sceneObject().SetActive(true);
            Title(row.title, 36, 16);
            bar->SetActive(true);
            barFill->SetFillAmount(static_cast<float>(share / 100.0));
            barFill->color = unlocked ? palette::kGold : palette::kButtonGreen;
            percent->sceneObject().SetActive(true);
            char text[16];
            // Rounding down keeps "100%" for a full share: 99.7 shows as 99%, where plain rounding
            // would give 100%.
            std::snprintf(text, sizeof text, "%.0f%%", std::floor(share));
            percent->SetText(text);
            date->sceneObject().SetActive(true);
            date->SetText(row.date.empty() ? "Locked" : ReadableDay(row.date));
            break;
        }
        case Kind::Score:
            back->sceneObject().SetActive(true);
            if (row.best) back->color = kBestBack;
            badge->SetActive(true);
            // The plate's gold marks first rank, while the row's back marks the player's best, so
            // a row can have either, both or neither.
            badgePlate->color = row.rank == 1 ? palette::kGold : palette::kButtonBlue;
            badgeText->sceneObject().SetActive(true);
            badgeText->SetText(row.rank);
            Title(std::to_string(row.score), 46, 2);
            bestTag->SetActive(row.best);
            date->sceneObject().SetActive(true);
            date->SetText(ReadableDay(row.date));
            break;
        case Kind::Heading:
            centred->sceneObject().SetActive(true);
            centred->color = palette::kButtonOrange;
            centred->SetText(row.title);
            break;
        case Kind::Note:
            centred->sceneObject().SetActive(true);
            centred->color = kQuiet;
            centred->SetText(row.title);
            break;
    }
}

// Size and height are set on every call, because the slot may last have held the other kind of
// row.
void ServiceRowSlot::Title(const std::string& text, float size, float y) {
    title->sceneObject().SetActive(true);
    title->fontSize = size;
    title->sceneObject().Get<engine::UIRect>()->anchoredPosition.y = y;
    title->SetText(text);
}

// The row keeps the kind a new ServiceRow starts with, and that kind decides how the line looks.
void ServiceRowSlot::FillMore(int hidden) {
    platform::ServiceRow more;
    more.title = "and " + std::to_string(hidden) + " more";
    Fill(more);
}

std::string ReadableDay(const std::string& day) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The tail character catches leftovers: a match of exactly 3 means the day's digits end the
    // string. "2026-1-023" has ten characters but reads the 3 as a tail, gives 4 and is returned
    // unchanged.
    if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return day;
    // Also keeps the month index below within the twelve names.
    if (m < 1 || m > 12 || d < 1 || d > 31) return day;
    // The numbers are printed without leading zeros: "2026-03-05" gives "5 Mar 2026".
    return std::to_string(d) + " " + kMonths[m - 1] + " " + std::to_string(y);
}

}  // namespace scene::ui
