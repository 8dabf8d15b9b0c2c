#pragma once
// The scene: a tree of nodes under one root (the canvas), and the registry of attached behaviours.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Node.hpp"

namespace zelvuna {

class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Node& Root() { return *root_; }
  const Node& Root() const { return *root_; }
  Engine& GetEngine() const { return engine_; }
  // A node by path from the root ("panelMenu/btnPlay"); nullptr when there is none.
  Node* Find(std::string_view path) const { return root_->Find(path); }

  // Calls Awake and OnEnable of every active behaviour in attach order, then Start. Once.
  void Boot();
  bool Booted() const { return booted_; }
  void StartPending();
  void FixedUpdate();
  // Tells every started behaviour, shown or not, that the game area took another shape.
  void ScreenShapeChanged();

  // The nodes that carry particle emitters, trails or input fields, shown or not, in tree order:
  // what the engine steps and mirrors each frame without walking the tree. Found again in one walk
  // when the tree has changed (a node added, removed or moved, or a part given through Node's
  // Add... calls) since they were last asked for.
  struct PartNodes {
    std::vector<Node*> emitters;
    std::vector<Node*> trails;
    std::vector<Node*> fields;
  };
  const PartNodes& NodesWithParts();

  // Every live behaviour of type T, in attach order.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    for (Behaviour* b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b)) out.push_back(t);
    return out;
  }
  template <class T>
  T* FindFirst() const {
    for (Behaviour* b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b)) return t;
    return nullptr;
  }

 private:
  friend class Node;
  friend class Behaviour;
  void TreeChanged() { partsStale_ = true; }
  // A node is being destroyed: the input layer lets go of it.
  void NodeGone(const Node* n);
  void Register(Behaviour* b);
  void Unregister(Behaviour* b);
  void Enable(Behaviour& b);
  // Runs one hook of `b`; an exception from it is logged and stops there.
  void Call(Behaviour& b, const char* hook, void (Behaviour::*fn)());
  // Runs one hook on every started behaviour (only the shown ones with `activeOnly`), in attach order.
  void CallStarted(const char* hook, void (Behaviour::*fn)(), bool activeOnly);
  void Compact();

  Engine& engine_;
  std::unique_ptr<Node> root_;
  std::vector<Behaviour*> behaviours_;  // null where one was destroyed during a pass
  bool booted_ = false;
  int passDepth_ = 0;
  PartNodes parts_;
  bool partsStale_ = true;
};

}  // namespace zelvuna
