/*
 * Turns layout text into nodes under a given parent. LoadText scans the text, and Build then
 * handles one node at a time: Resolve gathers its chain of includes into layers, BuildRepeated
 * multiplies it if asked, and BuildNode creates it, applies its fields and recurses into its
 * children. The Read functions convert and check single values, and throw on bad input; LoadText
 * turns that into a returned error string. The scanned values point into texts held by the loader
 * until the tree is built, and game hooks run only after that, when the whole load has succeeded.
 */
#include "platform/engine/SceneLoader.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace zelvuna {

namespace {

// Bounds both the nesting of children and the chain of includes, so a file that includes itself
// ends in an error instead of endless recursion.
constexpr int kMaxDepth = 48;
// Counted over a whole load. Nested repeats multiply, 1000 copies of a node with 1000 repeated
// children being over a million nodes, so the limit on one repeat is not enough.
constexpr size_t kMaxNodes = 50000;
constexpr int kMaxRepeat = 1000;
// Most particles one burst or one second of stream may ask for.
constexpr int kMaxBurst = 1000;
constexpr float kMaxRate = 1000;
// Longest value, in characters, an input field may be laid out to take.
constexpr int kMaxFieldLength = 4096;

using Value = LayoutValue;

struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it lets functions such as ReadAlign end in a call to it without a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw LayoutError(where + ": " + what); }

// Every number of a layout is read through these two, which check its range before converting it.
float Number(const Value& j, const std::string& where) {
  if (!j.IsNumber()) Fail(where, "expected a number");
  auto f = j.Float();
  if (!f) Fail(where, "number out of range");
  return *f;
}

// A whole number in [lo, hi], named `what` in errors; a fraction is cut toward zero.
int Integer(const Value& j, const std::string& where, const std::string& what, int lo = INT_MIN, int hi = INT_MAX) {
  if (!j.IsNumber()) Fail(where, what + " must be a number");
  auto i = j.Int(lo, hi);
  if (!i) Fail(where, what + " out of range");
  return *i;
}

Vec2 ReadVec2(const Value& j, const std::string& where) {
  if (!j.IsArray() || j.Size() != 2) Fail(where, "expected [x, y]");
  return {Number(j[0], where), Number(j[1], where)};
}

// A single number sets x and y alike and leaves z at the default: a "scale" of 2 becomes {2, 2,
// 1}, since scale passes 1 as defaultZ, while "pos" passes 0.
Vec3 ReadVec3(const Value& j, const std::string& where, float defaultZ) {
  if (j.IsNumber()) return {Number(j, where), Number(j, where), defaultZ};
  // Anything that is not an array counts as length 0, so it gets the same error as a list of the
  // wrong length.
  const size_t n = j.IsArray() ? j.Size() : 0;
  if (n != 2 && n != 3) Fail(where, "expected [x, y] or [x, y, z]");
  return {Number(j[0], where), Number(j[1], where), n == 3 ? Number(j[2], where) : defaultZ};
}

Color ReadColor(const Value& j, const std::string& where) {
  if (!j.IsString()) Fail(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  const std::string text = j.String();
  auto c = ParseColor(text);
  if (!c) Fail(where, "bad colour " + text);
  return *c;
}

std::string ReadString(const Value& j, const std::string& where) {
  if (!j.IsString()) Fail(where, "expected a string");
  return j.String();
}

bool ReadBool(const Value& j, const std::string& where) {
  if (!j.IsBool()) Fail(where, "expected true or false");
  return j.Bool();
}

// True only for a member that is true (anything else, or none, is false).
bool IsTrue(const std::optional<Value>& j) { return j && j->IsBool() && j->Bool(); }

// An absent key leaves the target untouched, which is how the parts keep their own default values
// for whatever a layout does not mention.
template <class F>
void IfPresent(const Value& j, const char* key, F read) {
  if (auto v = j.Find(key)) read(*v);
}

TextAlign ReadAlign(const Value& j, const std::string& where) {
  std::string a = ReadString(j, where);
  if (a == "left") return TextAlign::Left;
  if (a == "right") return TextAlign::Right;
  if (a == "center") return TextAlign::Center;
  Fail(where, "align must be left, center or right");
}

// The effects: "particles", "line" and "trail" (docs/scene.md).

std::string Show(float v) {
  // %g drops trailing zeros, so a limit in an error reads 360 and not 360.000000.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

float Between(const Value& j, const std::string& where, float lo, float hi) {
  float v = Number(j, where);
  if (v < lo || v > hi) Fail(where, "must lie between " + Show(lo) + " and " + Show(hi));
  return v;
}

float NotNegative(const Value& j, const std::string& where) {
  float v = Number(j, where);
  if (v < 0) Fail(where, "cannot be negative");
  return v;
}

// [least, most], or one number for both; never negative.
std::pair<float, float> ReadRange(const Value& j, const std::string& where) {
  if (j.IsNumber()) {
    float v = NotNegative(j, where);
    return {v, v};
  }
  Vec2 r = ReadVec2(j, where);
  // Together the two tests also rule out a negative upper end. [2, 2] passes, [3, 1] fails.
  if (r.x < 0 || r.y < r.x) Fail(where, "expected [least, most] with 0 <= least <= most");
  return {r.x, r.y};
}

void RequireObject(const Value& j, const std::string& where) {
  if (!j.IsObject()) Fail(where, "expected an object");
}

ParticlePart ReadParticles(const Value& j, const std::string& at) {
  // The node's path plus the part's name, extended by the key below, so an error can read
  // "panelMenu/btnPlay/particles/speed: ...".
  const std::string where = at + "/particles";
  RequireObject(j, where);
  ParticlePart p;
  IfPresent(j, "count", [&](const Value& v) { p.count = Integer(v, where, "count", 0, kMaxBurst); });
  IfPresent(j, "lifetime",
            [&](const Value& v) { std::tie(p.lifetimeMin, p.lifetimeMax) = ReadRange(v, where + "/lifetime"); });
  IfPresent(j, "speed", [&](const Value& v) { std::tie(p.speedMin, p.speedMax) = ReadRange(v, where + "/speed"); });
  IfPresent(j, "direction", [&](const Value& v) { p.direction = Between(v, where + "/direction", -360, 360); });
  IfPresent(j, "spread", [&](const Value& v) { p.spread = Between(v, where + "/spread", 0, 360); });
  IfPresent(j, "gravity", [&](const Value& v) { p.gravity = Number(v, where + "/gravity"); });
  IfPresent(j, "radius", [&](const Value& v) { p.radius = NotNegative(v, where + "/radius"); });
  IfPresent(j, "size", [&](const Value& v) {
    // One number keeps the size constant over a particle's life. A pair is start and end, in that
    // order, and unlike ReadRange it may fall, as in [8, 0] for a particle that shrinks away.
    if (v.IsNumber()) {
      p.startSize = p.endSize = NotNegative(v, where + "/size");
      return;
    }
    Vec2 s = ReadVec2(v, where + "/size");
    if (s.x < 0 || s.y < 0) Fail(where + "/size", "sizes cannot be negative");
    p.startSize = s.x;
    p.endSize = s.y;
  });
  IfPresent(j, "picture", [&](const Value& v) { p.picture = ReadString(v, where + "/picture"); });
  IfPresent(j, "color", [&](const Value& v) { p.startColor = ReadColor(v, where + "/color"); });
  IfPresent(j, "fade", [&](const Value& v) { p.fade = ReadBool(v, where + "/fade"); });
  IfPresent(j, "duration", [&](const Value& v) { p.duration = NotNegative(v, where + "/duration"); });
  IfPresent(j, "rate", [&](const Value& v) { p.rate = Between(v, where + "/rate", 0, kMaxRate); });
  IfPresent(j, "loop", [&](const Value& v) { p.loop = ReadBool(v, where + "/loop"); });
  // Read last, so that Play runs on a part whose other settings are already in place.
  IfPresent(j, "autoplay", [&](const Value& v) {
    if (ReadBool(v, where + "/autoplay")) p.Play();
  });
  return p;
}

PolylinePart ReadLine(const Value& j, const std::string& at) {
  const std::string where = at + "/line";
  RequireObject(j, where);
  PolylinePart p;
  IfPresent(j, "width", [&](const Value& v) { p.width = NotNegative(v, where + "/width"); });
  IfPresent(j, "color", [&](const Value& v) { p.color = ReadColor(v, where + "/color"); });
  return p;
}

TrailPart ReadTrail(const Value& j, const std::string& at) {
  const std::string where = at + "/trail";
  RequireObject(j, where);
  TrailPart p;
  IfPresent(j, "time", [&](const Value& v) { p.time = NotNegative(v, where + "/time"); });
  IfPresent(j, "width", [&](const Value& v) { p.width = NotNegative(v, where + "/width"); });
  IfPresent(j, "color", [&](const Value& v) { p.color = ReadColor(v, where + "/color"); });
  IfPresent(j, "emitting", [&](const Value& v) { p.emitting = ReadBool(v, where + "/emitting"); });
  return p;
}

ImagePart ReadImage(const Value& j, const std::string& at) {
  ImagePart p;
  IfPresent(j, "color", [&](const Value& v) { p.color = ReadColor(v, at + "/image/color"); });
  IfPresent(j, "picture", [&](const Value& v) { p.picture = ReadString(v, at + "/image/picture"); });
  IfPresent(j, "fill", [&](const Value& v) { p.fill = Number(v, at + "/image/fill"); });
  IfPresent(j, "radius", [&](const Value& v) { p.cornerRadius = Number(v, at + "/image/radius"); });
  // Without the key the default stays. With it, only a literal true turns blocking on; a value of
  // another type counts as false and raises no error.
  if (j.Find("blocks")) p.blocksPointer = IsTrue(j.Find("blocks"));
  return p;
}

TextPart ReadText(const Value& j, const std::string& at) {
  TextPart p;
  // A bare string is shorthand for an object with just "text"; size, colour and the rest keep
  // their defaults.
  if (j.IsString()) {
    p.text = j.String();
    return p;
  }
  IfPresent(j, "text", [&](const Value& v) { p.text = ReadString(v, at + "/text/text"); });
  IfPresent(j, "size", [&](const Value& v) { p.fontSize = Number(v, at + "/text/size"); });
  IfPresent(j, "color", [&](const Value& v) { p.color = ReadColor(v, at + "/text/color"); });
  IfPresent(j, "align", [&](const Value& v) { p.align = ReadAlign(v, at + "/text/align"); });
  if (j.Find("bold")) p.bold = IsTrue(j.Find("bold"));
  IfPresent(j, "fit", [&](const Value& v) { p.fitMinSize = Number(v, at + "/text/fit"); });
  return p;
}

ButtonPart ReadButton(const Value& j, const std::string& at) {
  ButtonPart p;
  // A bare string names the action, leaving the argument and "back" at their defaults.
  if (j.IsString()) {
    p.action = j.String();
    return p;
  }
  IfPresent(j, "action", [&](const Value& v) { p.action = ReadString(v, at + "/button/action"); });
  // The handler's argument: a number, true/false (as 1/0), or a text.
  IfPresent(j, "arg", [&](const Value& arg) {
    if (arg.IsString()) {
      p.argText = arg.String();
    } else if (arg.IsBool()) {
      p.arg = arg.Bool() ? 1 : 0;
    } else {
      // What is neither text nor boolean has to be a number here: 2.7 is passed on as 2, and a
      // list is an error.
      p.arg = Integer(arg, at, "button arg");
    }
  });
  IfPresent(j, "back", [&](const Value& v) { p.back = ReadBool(v, at + "/button/back"); });
  return p;
}

InputFieldPart ReadInput(const Value& j, const std::string& at) {
  InputFieldPart p;
  IfPresent(j, "text", [&](const Value& v) { p.text = ReadString(v, at + "/input/text"); });
  IfPresent(j, "placeholder", [&](const Value& v) { p.placeholder = ReadString(v, at + "/input/placeholder"); });
  IfPresent(j, "maxLength",
            [&](const Value& v) { p.maxLength = Integer(v, at, "input maxLength", 1, kMaxFieldLength); });
  return p;
}

AudioSourcePart ReadAudio(const Value& j, const std::string& at) {
  AudioSourcePart p;
  IfPresent(j, "clip", [&](const Value& v) { p.clip = ReadString(v, at + "/audio/clip"); });
  if (j.Find("loop")) p.loop = IsTrue(j.Find("loop"));
  IfPresent(j, "volume", [&](const Value& v) { p.volume = Number(v, at + "/audio/volume"); });
  return p;
}

// "short": one step {"below": H, "pos": [x, y], "scale": s} or a list of them.
std::vector<ShortStep> ReadShortSteps(const Value& j, const std::string& at) {
  const std::string where = at + "/short";
  std::vector<ShortStep> steps;
  // Reads one step, shared by the single form and the list form, so both obey the same checks.
  auto one = [&](const Value& v) {
    RequireObject(v, where);
    auto below = v.Find("below");
    if (!below) Fail(where, "a step needs \"below\", a canvas height");
    ShortStep step;
    step.below = Between(*below, where + "/below", 1, 100000);
    IfPresent(v, "pos", [&](const Value& p) { step.pos = ReadVec2(p, where + "/pos"); });
    IfPresent(v, "scale", [&](const Value& p) { step.scale = ReadVec3(p, where + "/scale", 1); });
    // At least one of the two is required, because a step with neither would still be picked by
    // ApplyShortLayouts and hide the wider steps after it.
    if (!step.pos && !step.scale) Fail(where, "a step gives \"pos\" or \"scale\"");
    steps.push_back(step);
  };
  if (j.IsArray()) {
    j.ForEachElement(one);
  } else {
    one(j);
  }
  // ApplyShortLayouts takes the first step that fits, so ascending order makes that the one with
  // the smallest limit still above the canvas height.
  std::sort(steps.begin(), steps.end(), [](const ShortStep& a, const ShortStep& b) { return a.below < b.below; });
  return steps;
}

}  // namespace

// Can be run again for any height, since it starts from the position and scale stored at load and
// not from the node's current ones. With steps below 700 and below 900, a height of 650 takes the
// first, 800 takes the second, and 900 or more goes back to the stored values.
void ApplyShortLayouts(Node& node, float canvasHeight) {
  if (node.shortLayout) {
    const ShortLayoutPart& s = *node.shortLayout;
    Vec3 pos = s.pos, scale = s.scale;
    for (const ShortStep& step : s.steps) {
      if (canvasHeight >= step.below) continue;
      // A step's position has only x and y, so z comes from the stored position.
      if (step.pos) pos = {step.pos->x, step.pos->y, s.pos.z};
      if (step.scale) scale = *step.scale;
      // Only one step applies and steps are not merged: if the one below 700 gives just a scale,
      // then at 650 the position is the stored one, even when the step below 900 gives a position.
      break;
    }
    // Only what some step gives is laid out again: the game may animate the rest.
    auto gives = [&](auto member) {
      return std::any_of(s.steps.begin(), s.steps.end(),
                         [&](const ShortStep& step) { return (step.*member).has_value(); });
    };
    // Asks whether any step gives a position, not just the chosen one, so that a canvas growing
    // past all the limits gets the stored position back.
    if (gives(&ShortStep::pos)) node.SetLocalPosition(pos);
    if (gives(&ShortStep::scale)) node.SetLocalScale(scale);
  }
  for (const auto& child : node.Children()) ApplyShortLayouts(*child, canvasHeight);
}

// One node's layout: its own object, then the file it includes, and what that includes, each
// one's members giving way to those before it. A copy of a repeated node has its place and number.
struct SceneLoader::Layout {
  std::vector<Value> layers;
  std::optional<Vec3> copyPos;  // set for a copy: its "repeat" is spent and its "pos" is this

  std::optional<Value> Find(std::string_view key) const {
    // The first layer with the key wins and its value is taken whole. A node's own "image" with
    // just a colour therefore hides the included file's "image" entirely, picture and all.
    for (const Value& layer : layers)
      if (auto v = layer.Find(key)) return v;
    return std::nullopt;
  }
};

// "#FF8000" becomes red 1, green 128 / 255 (about 0.5), blue 0 and alpha 1.
std::optional<Color> ParseColor(std::string_view t) {
  if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Six digits fill three entries and leave alpha at 1; eight digits fill all four.
  float v[4] = {1, 1, 1, 1};
  for (size_t k = 0; k < (t.size() - 1) / 2; ++k) {
    int hi = hex(t[1 + 2 * k]), lo = hex(t[2 + 2 * k]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{v[0], v[1], v[2], v[3]};
}

std::string SceneLoader::Load(const std::string& name, Node& parent) {
  auto text = reader_(name);
  // Failures come back as text prefixed with the layout's name, which LoadText does not know.
  if (!text) return name + ": layout not found";
  std::string err = LoadText(*text, parent);
  return err.empty() ? err : name + ": " + err;
}

// `text` must stay alive during the call, since the scanned values may point into it. On an error
// no hook runs, but nodes built before the failure remain under `parent`.
std::string SceneLoader::LoadText(std::string_view text, Node& parent) {
  pendingHooks_.clear();
  nodeCount_ = 0;
  std::string error;
  try {
    const std::string parentPath = parent.Path();
    const Value layout = Read(text, "").Root();
    // A layout is one node, or a list of nodes that all become children of `parent`.
    if (layout.IsArray()) {
      layout.ForEachElement([&](const Value& node) { Build(node, parent, parentPath, 0); });
    } else {
      Build(layout, parent, parentPath, 0);
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  // No scanned value is used past this point: each "game" object waiting for its hook was already
  // converted to a JSON document of its own. The scans go before the strings they were made from.
  texts_.clear();
  files_.clear();
  if (!error.empty()) {
    pendingHooks_.clear();
    return error;
  }
  // Runs outside the try block, so an exception from a hook reaches the caller instead of becoming
  // a returned error.
  for (auto& [node, game] : pendingHooks_) hook_(*node, game);
  pendingHooks_.clear();
  // Laid out for the canvas already there; the engine lays it out again when the shape changes.
  Node* root = &parent;
  while (root->Parent()) root = root->Parent();
  // The topmost node's height is the canvas height. While it is still zero there is nothing to
  // choose a step by, and nodes keep their plain position and scale.
  if (root->Size().y > 0) ApplyShortLayouts(parent, root->Size().y);
  return {};
}

// A file's text scanned, kept until the load ends; `where` names it in an error (nothing for the
// text given to LoadText, whose caller names it).
const LayoutText& SceneLoader::Read(std::string_view text, const std::string& where) {
  std::string error;
  // texts_ is a deque because adding to its end leaves earlier elements where they are; the
  // references returned here, and the values taken from them, must survive later reads.
  if (!texts_.emplace_back().Read(text, error)) throw LayoutError(where.empty() ? error : where + ": " + error);
  return texts_.back();
}

// Follows the chain of "include"s under the node's own object.
void SceneLoader::Resolve(Layout& layout, int depth) {
  // Looks only in the newest layer. Searching the whole layout would keep finding the first
  // "include" and load the same file until the depth limit.
  for (std::optional<Value> inc = layout.layers.back().Find("include"); inc;
       inc = layout.layers.back().Find("include")) {
    if (depth > kMaxDepth) Fail("include", "layouts include each other too deeply");
    std::string file = ReadString(*inc, "include");
    auto text = reader_(file);
    if (!text) Fail(file, "layout not found");
    // The text is moved into files_ before it is scanned, so the values point at storage that
    // lasts until the load ends and not at a local string.
    const Value included = Read(files_.emplace_back(std::move(*text)), file).Root();
    // An included file supplies members for one node, so a list, which LoadText accepts at the
    // top, is refused here.
    if (!included.IsObject()) Fail(file, "a layout is an object");
    layout.layers.push_back(included);
    // Counts on a copy of the node's depth: a long include chain does not use up the depth left
    // for its children.
    ++depth;
  }
}

void SceneLoader::Build(const Value& raw, Node& parent, const std::string& parentPath, int depth) {
  if (depth > kMaxDepth) Fail(parentPath, "layout nested too deeply");
  if (!raw.IsObject()) Fail(parentPath, "a node is an object");
  Layout layout{{raw}, std::nullopt};
  // Must come before the test for "repeat", which may stand in an included file.
  Resolve(layout, depth);
  if (layout.Find("repeat")) return BuildRepeated(layout, parent, parentPath, depth);
  BuildNode(layout, parent, parentPath, depth);
}

void SceneLoader::BuildNode(const Layout& layout, Node& parent, const std::string& parentPath, int depth) {
  // Counted before the node is added, so exactly kMaxNodes nodes fit and the next one fails.
  if (++nodeCount_ > kMaxNodes) Fail(parentPath, "too many nodes");
  auto name = layout.Find("name");
  if (!name) Fail(parentPath, "node without a name");
  Node& node = parent.AddChild(ReadString(*name, parentPath + "/name"));
  // With an empty parent path the node's name stands alone, without a leading slash.
  const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
  ApplyFields(layout, node, path);
  if (auto kids = layout.Find("children")) {
    if (!kids->IsArray()) Fail(path, "children must be a list");
    // The children come from a single layer: a node with its own "children" replaces the included
    // file's list and does not add to it.
    kids->ForEachElement([&](const Value& child) { Build(child, node, path, depth + 1); });
  }
  // Queued after the children were built, so a child's hook runs before its parent's.
  if (auto game = layout.Find("game")) pendingHooks_.emplace_back(&node, game->ToJson());
}

// "repeat": {"count": N, "step": [dx, dy], "cols": C, "rowStep": [dx, dy]} builds N copies of the node;
// "{i}" in its name and texts becomes the copy's number, and copy i sits at pos + (i mod C) step + (i / C) rowStep.
void SceneLoader::BuildRepeated(const Layout& layout, Node& parent, const std::string& parentPath, int depth) {
  const Value rep = *layout.Find("repeat");
  if (!rep.IsObject() || !rep.Find("count")) Fail(parentPath, "repeat needs a count");
  const int count = Integer(*rep.Find("count"), parentPath, "repeat count", 0, kMaxRepeat);
  auto colsAt = rep.Find("cols");
  // Without "cols" all copies share one row, because i / count is 0 for each of them.
  int cols = colsAt ? Integer(*colsAt, parentPath, "repeat cols") : count;
  // Covers a given "cols" of zero or less, which then means one column, and a count of 0. It keeps
  // the divisor below above zero.
  if (cols <= 0) cols = 1;
  auto stepAt = rep.Find("step"), rowStepAt = rep.Find("rowStep"), posAt = layout.Find("pos");
  Vec2 step = stepAt ? ReadVec2(*stepAt, "repeat/step") : Vec2{};
  Vec2 rowStep = rowStepAt ? ReadVec2(*rowStepAt, "repeat/rowStep") : Vec2{};
  Vec3 base = posAt ? ReadVec3(*posAt, "pos", 0) : Vec3{};
  for (int i = 0; i < count; ++i) {
    Layout copy;
    // Every layer is numbered, so "{i}" also works in text that comes from an included file.
    for (const Value& layer : layout.layers) copy.layers.push_back(layer.InCopy(i));
    // With pos [10, 20], step [100, 0], rowStep [0, -50] and 3 columns, copy 7 is in column 1 of
    // row 2: x = 10 + 100 = 110 and y = 20 - 100 = -80.
    float x = base.x + step.x * static_cast<float>(i % cols) + rowStep.x * static_cast<float>(i / cols);
    float y = base.y + step.y * static_cast<float>(i % cols) + rowStep.y * static_cast<float>(i / cols);
    copy.copyPos = Vec3{x, y, base.z};
    // Goes straight to BuildNode: the layers still contain "repeat", and Build would find it again
    // and never finish. Copies are siblings, so the depth stays the same.
    BuildNode(copy, parent, parentPath, depth);
  }
}

void SceneLoader::ApplyFields(const Layout& layout, Node& node, const std::string& at) {
  // Searches all layers of the node, whereas IfPresent, used inside a part, looks in that one
  // object only.
  auto field = [&](const char* key, auto read) {
    if (auto v = layout.Find(key)) read(*v);
  };
  field("active", [&](const Value& j) {
    if (!j.IsBool()) Fail(at, "active must be true or false");
    node.SetActive(j.Bool());
  });
  // A copy's place already includes the layout's "pos", so reading "pos" again would put all
  // copies on the same spot.
  if (layout.copyPos) {
    node.SetLocalPosition(*layout.copyPos);
  } else {
    field("pos", [&](const Value& j) { node.SetLocalPosition(ReadVec3(j, at + "/pos", 0)); });
  }
  field("scale", [&](const Value& j) { node.SetLocalScale(ReadVec3(j, at + "/scale", 1)); });
  field("rot", [&](const Value& j) {
    // A single number turns the node about z. It is handled here because ReadVec3 would spread it
    // over x and y.
    node.SetLocalRotation(j.IsNumber() ? Vec3{0, 0, Number(j, at)} : ReadVec3(j, at + "/rot", 0));
  });
  field("size", [&](const Value& j) { node.SetSize(ReadVec2(j, at + "/size")); });
  field("anchor", [&](const Value& j) {
    const std::string a = j.IsString() ? j.String() : "";
    if (a != "top" && a != "centre") Fail(at, "anchor is \"top\" or \"centre\"");
    node.SetAnchorTop(a == "top");
  });
  field("stretch", [&](const Value& j) {
    Stretch s;
    if (j.IsObject()) {
      IfPresent(j, "min", [&](const Value& v) { s.offsetMin = ReadVec2(v, at + "/stretch/min"); });
      IfPresent(j, "max", [&](const Value& v) { s.offsetMax = ReadVec2(v, at + "/stretch/max"); });
    } else if (!j.IsBool()) {
      Fail(at, "stretch is true or {\"min\": [l, b], \"max\": [r, t]}");
    }
    node.SetStretch(s);
  });
  field("image", [&](const Value& j) { node.image = ReadImage(j, at); });
  field("text", [&](const Value& j) { node.text = ReadText(j, at); });
  field("button", [&](const Value& j) { node.button = ReadButton(j, at); });
  field("hit", [&](const Value& j) {
    HitAreaPart p;
    IfPresent(j, "radius", [&](const Value& v) { p.radius = Number(v, at + "/hit/radius"); });
    node.hitArea = p;
  });
  field("input", [&](const Value& j) { node.inputField = ReadInput(j, at); });
  field("particles", [&](const Value& j) { node.particles = ReadParticles(j, at); });
  field("line", [&](const Value& j) { node.polyline = ReadLine(j, at); });
  field("trail", [&](const Value& j) { node.trail = ReadTrail(j, at); });
  field("audio", [&](const Value& j) { node.audio = ReadAudio(j, at); });
  // Has to follow "pos" and "scale": it stores the node's current position and scale as the ones
  // to return to when no step applies. For a copy that is the copy's own place.
  field("short", [&](const Value& j) {
    node.shortLayout = ShortLayoutPart{node.LocalPosition(), node.LocalScale(), ReadShortSteps(j, at)};
  });
}

}  // namespace zelvuna
