// Crossing rail: sleepers and steel laid across the cart's track from end marker to end marker, some
// scenery that an empty crossing may keep, and the record marker.
#include "scene/templates/rail_templates.h"

#include <iterator>

#include "engine/gfx/gfx.h"
#include "engine/physics/box_collider.h"
#include "rails/rail/EnemyControl.h"
#include "rails/rail/RailControl.h"
#include "scene/art/materials.h"
#include "scene/art/palette.h"
#include "scene/art/shapes.h"
#include "scene/templates/pieces.h"

namespace scene {

using engine::Vec3;

namespace {
engine::MeshPtr RecordPost() {
    static const engine::MeshPtr mesh = [] {  // made once; a spawn copies the pointer
        engine::MeshBuilder b;
        b.AddBox({0, -0.8f, 0}, {0.08f, 1.6f, 0.08f}, palette::kSteelDark);
        return b.Build("record post");
    }();
    return mesh;
}
}  // namespace

engine::Template RailTemplate() {
    // A rail is spawned per unit of distance: its meshes and its material are looked up once, here, and
    // every spawn hands the same handles to its pieces.
    struct Parts {
        engine::MeshPtr track = shapes::CrossingSegment(), stone = shapes::Stone(), column = shapes::Column(),
                        post = RecordPost();
        std::shared_ptr<engine::Material> white = Solid(engine::Color::White());
    };
    return engine::Template("Rail", [parts = Parts()](engine::SceneObject& root) {
        auto* rail = root.Add<RailControl>();
        auto* slots = root.CreateChild("EnemySlots");
        rail->railEnemySlot = &slots->node();
        rail->railRightEnd = &slots->CreateChild("RightEnd")->node();
        rail->railRightEnd->SetLocalPosition(Vec3(kRailHalfLength, 0, 0));
        rail->railLeftEnd = &slots->CreateChild("LeftEnd")->node();
        rail->railLeftEnd->SetLocalPosition(Vec3(-kRailHalfLength, 0, 0));

        constexpr int kTracks = 8;
        rail->rails.reserve(kTracks);
        for (int i = 0; i < kTracks; ++i) {
            const float x = -kRailHalfLength + 2.0f + 4.0f * static_cast<float>(i);
            rail->rails.emplace_back(MeshChild(root, "Track", parts.track, parts.white, Vec3(x, 0, 0)));
        }
        static constexpr float kStoneX[] = {-4.5f, 3.2f, 6.0f};
        rail->stones.reserve(std::size(kStoneX));
        for (float x : kStoneX) {
            auto* stone = MeshChild(root, "Stone", parts.stone, parts.white, Vec3(x, 0, 0.3f));
            stone->SetActive(false);
            rail->stones.emplace_back(stone);
        }
        auto* column = MeshChild(root, "Column", parts.column, parts.white, Vec3(-3.6f, 0, 0));
        column->SetActive(false);
        rail->column = column;

        auto* marker = root.CreateChild("RecordMarker");
        marker->node().SetLocalPosition(Vec3(-2.2f, 1.6f, 0));
        auto* label = marker->Add<engine::TextLabel3D>();
        label->text = "RECORD";
        label->color = palette::kRecord;
        label->characterSize = 0.6f;
        label->billboard = true;
        MeshChild(*marker, "Post", parts.post, parts.white, Vec3(0));
        rail->recordPanel = label;
    });
}

engine::Template WagonSlotTemplate() {
    return engine::Template("BaseEnemy", [](engine::SceneObject& root) {
        auto* slot = root.Add<EnemyControl>();
        auto* col = AddBox(root, Vec3(0, 0.7f, 0), Vec3(1.3f, 1.0f, 0.9f), false);
        col->enabled = false;  // the rail arms it when it nears the cart
        slot->col = col;
        auto* model = root.CreateChild("ModelSlot");
        model->node().SetLocalEulerAngles(Vec3(0, 90, 0));  // wagons ride sideways along the rail
        slot->modelSlot = &model->node();
        GroundShadow(root, slot->modelSlot, {2.3f, 1.9f});  // the wagon rides sideways: long along x
    });
}

}  // namespace scene
