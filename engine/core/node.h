// engine::Node: the placement of a scene object. Local position, rotation and scale relative to the parent,
// world placement through the hierarchy, Euler angles in degrees, ordered children, LookAt. World values are
// kept between changes: a change to a node marks it and everything under it stale, and a stale node works
// its world values out again (from its parent's) when they are next read.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/pool_allocator.h"

namespace engine {

class SceneObject;

class Node {
public:
    explicit Node(SceneObject* owner) : owner_(owner), structureVersion_(++versionCounter_) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    SceneObject& object() const { return *owner_; }
    Node* parent() const { return parent_; }
    const PooledVector<Node*>& children() const { return children_; }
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
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        ++localVersion_;
        TouchMove();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = q;
        localColumnsStale_ = true;
        ++localVersion_;
        Touch();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        localColumnsStale_ = true;
        ++localVersion_;
        Touch();
    }
    // Counts the writes to the local values (even of the same values): equal counts, same local values. A
    // piece that rides along with its parent is told apart from one moved under it by this alone.
    std::uint32_t localVersion() const { return localVersion_; }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    Vec3 position() const {  // world
        if (stale_) Refresh();
        return worldPosition_;
    }
    Quat rotation() const {  // world
        if (stale_) Refresh();
        return worldRotation_;
    }
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    Vec3 lossyScale() const {
        if (stale_) Refresh();
        return worldScale_;
    }
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

    // Changes whenever an object or a component is added, destroyed or moved anywhere in this subtree (never
    // repeats, even across nodes): a cache of what a subtree holds stays valid while it holds still.
    std::uint64_t structureVersion() const { return structureVersion_; }
    // Marks this node and every node above it changed (the scene calls it on every such change).
    void NoteStructureChange();
    // Changes whenever any node's structure version does, or a node is made: what was worked out from the
    // hierarchy anywhere (parents, objects, components, destruction) still holds while it stands still.
    static std::uint64_t structureCounter() { return versionCounter_; }

    Mat4 localToWorld() const {
        if (stale_) Refresh();
        return world_;
    }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;

    // Where a node at `local` under a parent of world matrix `parentWorld` stands, as its world matrix's last
    // column: the very arithmetic Refresh uses, so a pose worked out from a parent's matrix kept aside agrees
    // with what the node itself reads to the last bit.
    static Vec4 PlacedUnder(const Mat4& parentWorld, const Vec3& local) {
        return parentWorld[0] * local.x + parentWorld[1] * local.y + parentWorld[2] * local.z +
               parentWorld[3];
    }

private:
    friend class Scene;
    void DetachFromParent();
    // A first child makes room for a few: spawned pieces mostly hang several under one node, and the list
    // would otherwise grow one step at a time.
    void AdoptChild(Node* child) {
        if (children_.capacity() == 0) children_.reserve(4);
        children_.push_back(child);
    }
    // Marks this node and every node under it stale (a stale node's subtree is stale already). A move only
    // shifts the world positions below it: their axes, rotations and scales still hold.
    void Touch() {
        if (!stale_ || moveOnly_) MarkStale(false);
    }
    void TouchMove() {
        if (!stale_) MarkStale(true);
    }
    void MarkStale(bool moveOnly);
    void Refresh() const;
    const Mat4& worldToLocal() const;

    SceneObject* owner_;
    Node* parent_ = nullptr;
    PooledVector<Node*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint32_t localVersion_ = 0;

    // World values as of the last Refresh; valid while !stale_. A fresh node has stale ancestors never.
    bool pruning_ = false;
    std::uint64_t structureVersion_;  // the scene is taking removed children off this node's list
    mutable bool stale_ = true;
    // Stale only through moves (of this node or above it) since its last refresh: only the position column
    // of its world matrix is out of date. Every node under a move-only node is stale; every node under a
    // fully stale one is fully stale.
    mutable bool moveOnly_ = false;
    mutable bool inverseStale_ = true;
    // The local rotation's matrix columns times the local scale: a node that only slides (the belt moves
    // nearly everything every frame) composes its world values without turning its rotation into a matrix.
    mutable bool localColumnsStale_ = true;
    mutable Vec3 localColumns_[3];
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable Mat4 inverse_{1.0f};
    static inline std::uint64_t versionCounter_ = 0;
};

}  // namespace engine
