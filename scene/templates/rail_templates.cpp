// Crossing rail: its frame (the conveyor's slots and ends), and the kit its Init lays the rest from:
// sleepers and steel across the cart's track from end marker to end marker, the scenery an empty crossing
// may keep, and the record marker.
#include "scene/templates/rail_templates.h"

#include <memory>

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

namespace {
// The rail's meshes and material, looked up once when the template is made; every piece a rail lays hands
// the same handles to its renderer.
class CrossingKit final : public RailKit {
public:
    engine::SceneObject* Track(engine::SceneObject& rail, std::size_t i) const override {
        const float x = -kRailHalfLength + 2.0f + 4.0f * static_cast<float>(i);
        return MeshChild(rail, "Track", track_, white_, Vec3(x, 0, 0));
    }
    engine::SceneObject* Stone(engine::SceneObject& rail, std::size_t i) const override {
        static constexpr float kStoneX[kStones] = {-4.5f, 3.2f, 6.0f};
        auto* stone = MeshChild(rail, "Stone", stone_, white_, Vec3(kStoneX[i], 0, 0.3f));
        stone->SetActive(false);
        return stone;
    }
    engine::SceneObject* Column(engine::SceneObject& rail) const override {
        auto* column = MeshChild(rail, "Column", column_, white_, Vec3(-3.6f, 0, 0));
        column->SetActive(false);
        return column;
    }
    engine::TextLabel3D* RecordMarker(engine::SceneObject& rail) const override {
        auto* marker = rail.CreateChild("RecordMarker");
        marker->node().SetLocalPosition(Vec3(-2.2f, 1.6f, 0));
        auto* label = marker->Add<engine::TextLabel3D>();
        label->text = "RECORD";
        label->color = palette::kRecord;
        label->characterSize = 0.6f;
        label->billboard = true;
        MeshChild(*marker, "Post", post_, white_, Vec3(0));
        return label;
    }

private:
    engine::MeshPtr track_ = shapes::CrossingSegment(), stone_ = shapes::Stone(), column_ = shapes::Column(),
                    post_ = RecordPost();
    std::shared_ptr<engine::Material> white_ = Solid(engine::Color::White());
};
}  // namespace

std::shared_ptr<const RailKit> CrossingRailKit() {
    return std::make_shared<const CrossingKit>();
}

engine::Template RailTemplate() {
    // A rail is spawned per unit of distance: only its frame is built here. Its Init lays the scenery it
    // keeps through the kit, so no piece is made only to be destroyed in the same frame.
    return engine::Template("Rail", [kit = CrossingRailKit()](engine::SceneObject& root) {
        auto* rail = root.Add<RailControl>();
        rail->kit = kit;
        auto* slots = root.CreateChild("EnemySlots");
        rail->railEnemySlot = &slots->node();
        rail->railRightEnd = &slots->CreateChild("RightEnd")->node();
        rail->railRightEnd->SetLocalPosition(Vec3(kRailHalfLength, 0, 0));
        rail->railLeftEnd = &slots->CreateChild("LeftEnd")->node();
        rail->railLeftEnd->SetLocalPosition(Vec3(-kRailHalfLength, 0, 0));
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
