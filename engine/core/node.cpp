// Node placement math: world values are composed through the parent chain on demand.
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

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
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasRoot = parent_ == nullptr;
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    object().scene().ReparentRoot(&object(), wasRoot, parent_ == nullptr);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        if (parent_) {
            const Vec3 ps = parent_->lossyScale();
            localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                               ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localScale_ = worldScale;
        }
    }
}

Mat4 Node::localToWorld() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

Vec3 Node::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Node::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vec3 Node::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Node::SetPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Node::SetRotation(const Quat& world) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

void Node::LookAt(const Vec3& worldPoint, const Vec3& up) {
    SetRotation(QuatLookRotation(worldPoint - position(), up));
}

Vec3 Node::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

}  // namespace engine
