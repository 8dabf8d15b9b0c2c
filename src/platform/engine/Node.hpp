#pragma once
// A scene node: name, parent, active flag, local transform in canvas units, an optional rectangle
// (size, or stretched to the parent with edge offsets), optional parts and attached behaviours.
// The parent owns its children; a node is destroyed with its parent or through Engine::Destroy.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.hpp"
#include "platform/engine/Parts.hpp"

namespace zelvuna {

class Behaviour;
class Scene;

struct Stretch {
  Vec2 offsetMin;  // lower-left corner relative to the parent's lower-left corner
  Vec2 offsetMax;  // upper-right corner relative to the parent's upper-right corner
  friend bool operator==(const Stretch&, const Stretch&) = default;
};

class Node {
 public:
  Node(Scene* scene, std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  std::string name;

  std::optional<TextPart> text;
  std::optional<ImagePart> image;
  std::optional<ButtonPart> button;
  std::optional<HitAreaPart> hitArea;
  std::optional<InputFieldPart> inputField;
  std::optional<ParticlePart> particles;
  std::optional<PolylinePart> polyline;
  std::optional<TrailPart> trail;
  std::optional<AudioSourcePart> audio;
  std::optional<ShortLayoutPart> shortLayout;

  Node* Parent() const { return parent_; }
  Scene* GetScene() const { return scene_; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  Node* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  size_t ChildCount() const { return children_.size(); }

  Node& AddChild(std::string childName);
  // The part, made with its defaults when the node has none. A node already in the tree is given
  // these parts through here, so that the engine steps and mirrors it (Scene::NodesWithParts).
  ParticlePart& AddParticles();
  TrailPart& AddTrail();
  InputFieldPart& AddInputField();
  // Takes a node out of this one's children and destroys it (with its behaviours).
  void RemoveChild(Node* child);
  // Moves this node, with its children and behaviours, under another parent at child position
  // `index` (the end when past it). Its world position, scale and turn stay where they were; it
  // draws in its new place in the tree. Refused (false) for the root, a node of another scene, or a
  // parent inside this node's own subtree.
  bool SetParent(Node* newParent, size_t index = static_cast<size_t>(-1));
  // Position among the parent's children (0 for the root).
  size_t SiblingIndex() const;
  // A descendant by relative path "a/b/c"; nullptr when there is none.
  Node* Find(std::string_view path) const;
  // The first descendant (depth first) with this name.
  Node* FindDeep(std::string_view childName) const;
  // Path from the scene root, "panelMenu/btnPlay".
  std::string Path() const;

  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // The local transform and rectangle. They are set through these setters only, so that the world
  // transforms below can be kept: a change marks this node's and its subtree's as stale, and each is
  // worked out again when next asked for. Setting a value a node already has changes nothing.
  const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalX(float x) { SetLocalPosition({x, localPosition_.y, localPosition_.z}); }
  void SetLocalY(float y) { SetLocalPosition({localPosition_.x, y, localPosition_.z}); }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  const Vec3& LocalRotation() const { return localRotation_; }  // Euler degrees
  void SetLocalRotation(Vec3 r);
  void SetLocalRotationZ(float z) { SetLocalRotation({localRotation_.x, localRotation_.y, z}); }
  const Vec2& Size() const { return size_; }
  void SetSize(Vec2 s);
  const std::optional<Stretch>& GetStretch() const { return stretch_; }
  void SetStretch(std::optional<Stretch> s);
  // The local y counts down from the parent's top edge instead of from its centre, so the node stays
  // at the top when the parent's rectangle grows or shrinks from below (a banner's strip).
  bool AnchorTop() const { return anchorTop_; }
  void SetAnchorTop(bool top);

  // Centre and size of the node's rectangle in the parent's space (stretch resolved).
  Vec3 LocalCenter() const;
  Vec2 RectSize() const;
  // Centre in canvas coordinates (parents' positions, scales and z rotations applied).
  Vec3 WorldPosition() const { return World().position; }
  void SetWorldPosition(Vec3 world);
  Vec3 WorldScale() const { return World().scale; }
  float WorldRotationZ() const { return World().turn; }

  template <class T, class... Args>
  T& AddBehaviour(Args&&... args);
  template <class T>
  T* GetBehaviour() const;
  const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

 private:
  friend class Scene;
  void AttachBehaviour(std::unique_ptr<Behaviour> b);
  void ActivationChanged(bool nowActive);

  struct WorldTransform {
    Vec3 position;
    Vec3 scale{1, 1, 1};
    float turn = 0;  // z rotation, degrees
  };
  // The world transform, worked out from the parent's when stale.
  const WorldTransform& World() const;
  // Marks this node's world transform and its subtree's as stale. A stale node's subtree is stale
  // already (a node is worked out only after its parent), so the walk stops at one.
  void WorldChanged();

  Scene* scene_;
  Node* parent_ = nullptr;
  bool active_ = true;
  Vec3 localPosition_;
  Vec3 localScale_{1, 1, 1};
  Vec3 localRotation_;
  Vec2 size_{100, 100};
  std::optional<Stretch> stretch_;
  bool anchorTop_ = false;
  mutable WorldTransform world_;
  mutable bool worldStale_ = true;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace zelvuna

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

template <class T, class... Args>
T& Node::AddBehaviour(Args&&... args) {
  auto b = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *b;
  AttachBehaviour(std::move(b));
  return ref;
}

template <class T>
T* Node::GetBehaviour() const {
  for (auto& b : behaviours_)
    if (auto* t = dynamic_cast<T*>(b.get())) return t;
  return nullptr;
}

}  // namespace zelvuna
