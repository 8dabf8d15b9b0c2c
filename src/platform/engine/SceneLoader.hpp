#pragma once
// Builds scene nodes from layout data (assets/scene/*.json). A layout describes a node: its name,
// transform, rectangle, parts and children; the format is described in docs/scene.md. Keys the engine
// does not know go under "game" and are handed to the caller, who attaches game components. Each
// file is read once by the layout scanner (LayoutText) and its nodes built straight from it; only
// the "game" objects become JSON documents, for the caller.

#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/LayoutText.hpp"
#include "platform/engine/Node.hpp"

namespace zelvuna {

class SceneLoader {
 public:
  // Returns the text of another layout file named by "include", or nothing when there is none.
  using FileReader = std::function<std::optional<std::string>(const std::string& name)>;
  // Called for every node that carries a "game" object, after the whole tree is built.
  using GameHook = std::function<void(Node& node, const nlohmann::json& game)>;

  SceneLoader(FileReader reader, GameHook hook) : reader_(std::move(reader)), hook_(std::move(hook)) {}

  // Builds the layout `name` as a new child of `parent`. Returns the error, or an empty string.
  std::string Load(const std::string& name, Node& parent);
  // Builds a layout given as text (for tests and tools).
  std::string LoadText(std::string_view text, Node& parent);

 private:
  struct Layout;
  // `parentPath` is the parent's Node::Path, handed down so no node walks up for its own.
  void Build(const LayoutValue& raw, Node& parent, const std::string& parentPath, int depth);
  void BuildNode(const Layout& layout, Node& parent, const std::string& parentPath, int depth);
  void BuildRepeated(const Layout& layout, Node& parent, const std::string& parentPath, int depth);
  void ApplyFields(const Layout& layout, Node& node, const std::string& at);
  void Resolve(Layout& layout, int depth);
  const LayoutText& Read(std::string_view text, const std::string& where);

  FileReader reader_;
  GameHook hook_;
  std::deque<std::string> files_;  // the texts read, which the values point into, while loading
  std::deque<LayoutText> texts_;
  std::vector<std::pair<Node*, nlohmann::json>> pendingHooks_;
  size_t nodeCount_ = 0;
};

// Gives every node under `node` (and itself) that carries a "short" layout the position and scale of
// a canvas `canvasHeight` units tall.
void ApplyShortLayouts(Node& node, float canvasHeight);

// "#RRGGBB" or "#RRGGBBAA"; nothing for anything else.
std::optional<Color> ParseColor(std::string_view text);

}  // namespace zelvuna
