// Node placement math: world values are composed through the parent chain when read after a change, and kept.
#include "engine/core/node.h"

#include <algorithm>
#include <cstring>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

#if defined(__GNUC__)
// Four lanes at once where the compiler offers vectors. Each lane takes the same products and sums in the
// same order as the scalar form (Node::PlacedUnder), so the results are the same to the bit.
using F4 = float __attribute__((vector_size(16)));
F4 Lanes(const Vec4& v) {
    F4 r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}
void Store(Vec4& out, const F4& r) {
    std::memcpy(&out, &r, sizeof out);
}
#endif

}  // namespace

Node* Node::FindChild(const char* name) const {
    for (Node* c : children_) {
        if (c->object().name() == name) return c;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_) {
        if (n == ancestor) return true;
    }
    return false;
}

void Node::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    Touch();
}

void Node::NoteStructureChange() {
    const std::uint64_t v = ++versionCounter_;
    for (Node* n = this; n; n = n->parent_) n->structureVersion_ = v;
}

void Node::MarkStale(bool moveOnly) {
    stale_ = true;
    moveOnly_ = moveOnly;
    inverseStale_ = true;
    for (Node* c : children_) {
        if (!c->stale_ || (!moveOnly && c->moveOnly_)) c->MarkStale(moveOnly);
    }
}

// The local matrix is put together column by column (rotation columns times the scale, the position last)
// and the parent's applied as an affine transform: the products with the zeros and ones of a full 4 x 4
// chain are left out.
void Node::Refresh() const {
    if (moveOnly_) {
        // Only moved since the last refresh: the axes, rotation and scale are what they were. The position
        // column is the same sum as in the full form below.
        if (parent_) {
            if (parent_->stale_) parent_->Refresh();
            const Mat4& pm = parent_->world_;
#if defined(__GNUC__)
            const Vec3& lp = localPosition_;
            Store(world_[3], Lanes(pm[0]) * lp.x + Lanes(pm[1]) * lp.y + Lanes(pm[2]) * lp.z + Lanes(pm[3]));
#else
            world_[3] = PlacedUnder(pm, localPosition_);
#endif
            worldPosition_ = Vec3(world_[3]);
        } else {
            world_[3] = Vec4(localPosition_, 1.0f);
            worldPosition_ = localPosition_;
        }
        stale_ = false;
        moveOnly_ = false;
        return;
    }
    if (localColumnsStale_) {
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        localColumns_[0] = r[0] * localScale_.x;
        localColumns_[1] = r[1] * localScale_.y;
        localColumns_[2] = r[2] * localScale_.z;
        localColumnsStale_ = false;
    }
    const Vec4 c0(localColumns_[0], 0.0f), c1(localColumns_[1], 0.0f), c2(localColumns_[2], 0.0f);
    if (parent_) {
        if (parent_->stale_) parent_->Refresh();
        const Mat4& pm = parent_->world_;
#if defined(__GNUC__)
        const F4 p0 = Lanes(pm[0]), p1 = Lanes(pm[1]), p2 = Lanes(pm[2]);
        const Vec3& lp = localPosition_;
        Store(world_[0], p0 * c0.x + p1 * c0.y + p2 * c0.z);
        Store(world_[1], p0 * c1.x + p1 * c1.y + p2 * c1.z);
        Store(world_[2], p0 * c2.x + p1 * c2.y + p2 * c2.z);
        Store(world_[3], p0 * lp.x + p1 * lp.y + p2 * lp.z + Lanes(pm[3]));
#else
        world_[0] = pm[0] * c0.x + pm[1] * c0.y + pm[2] * c0.z;
        world_[1] = pm[0] * c1.x + pm[1] * c1.y + pm[2] * c1.z;
        world_[2] = pm[0] * c2.x + pm[1] * c2.y + pm[2] * c2.z;
        world_[3] = PlacedUnder(pm, localPosition_);
#endif
        worldPosition_ = Vec3(world_[3]);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = Mat4(c0, c1, c2, Vec4(localPosition_, 1.0f));
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ = false;
    moveOnly_ = false;
}

const Mat4& Node::worldToLocal() const {
    if (stale_) Refresh();
    if (inverseStale_) {
        inverse_ = glm::inverse(world_);
        inverseStale_ = false;
    }
    return inverse_;
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasRoot = parent_ == nullptr;
    if (parent_) parent_->NoteStructureChange();
    DetachFromParent();
    parent_ = parent;
    SceneObject::NoteActivationChange();  // the subtree now answers to other ancestors' active flags
    if (parent_) parent_->AdoptChild(this);
    NoteStructureChange();
    Touch();
    object().scene().ReparentRoot(&object(), wasRoot, parent_ == nullptr);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        if (parent_) {
            const Vec3 ps = parent_->lossyScale();
            SetLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                               ps.z != 0 ? worldScale.z / ps.z : 0));
        } else {
            SetLocalScale(worldScale);
        }
    }
}

void Node::SetPosition(const Vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Node::SetRotation(const Quat& world) {
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

void Node::LookAt(const Vec3& worldPoint, const Vec3& up) {
    SetRotation(QuatLookRotation(worldPoint - position(), up));
}

Vec3 Node::TransformPoint(const Vec3& local) const {
    if (stale_) Refresh();
    return Vec3(world_ * Vec4(local, 1.0f));
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocal() * Vec4(world, 1.0f));
}

}  // namespace engine
