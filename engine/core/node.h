// engine::Node: the placement of a scene object. Local position, rotation and scale relative to the parent,
// world placement through the hierarchy, Euler angles in degrees, ordered children, LookAt.
#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

class Node {
public:
    explicit Node(SceneObject* owner) : owner_(owner) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    SceneObject& object() const { return *owner_; }
    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t i) const { return children_[i]; }
    // Direct child by object name, or nullptr.
    Node* FindChild(const char* name) const;
    bool IsDescendantOf(const Node* ancestor) const;

    // keepWorld true keeps the world placement (local values change); false keeps the local values.
    void SetParent(Node* parent, bool keepWorld = true);

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
    void SetLocalRotation(const Quat& q) { localRotation_ = q; }
    void SetLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { localRotation_ = QuatFromEuler(degrees); }

    Vec3 position() const;  // world
    Quat rotation() const;  // world
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

    Mat4 localToWorld() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

private:
    friend class Scene;
    void DetachFromParent();

    SceneObject* owner_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
