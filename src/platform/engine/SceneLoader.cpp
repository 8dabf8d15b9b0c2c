#include "platform/engine/SceneLoader.hpp"

#include <climits>
#include <cstdio>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "platform/engine/JsonNumber.hpp"

namespace zelvuna {

namespace {

constexpr int kMaxDepth = 48;
constexpr size_t kMaxNodes = 50000;
constexpr int kMaxRepeat = 1000;
// Most particles one burst or one second of stream may ask for.
constexpr int kMaxBurst = 1000;
constexpr float kMaxRate = 1000;
// Longest value, in characters, an input field may be laid out to take.
constexpr int kMaxFieldLength = 4096;

using nlohmann::json;

struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw LayoutError(where + ": " + what); }

// Every number of a layout is read through these two, which check its range before converting it.
float Number(const json& j, const std::string& where) {
  if (!j.is_number()) Fail(where, "expected a number");
  auto f = JsonNumberAsFloat(j);
  if (!f) Fail(where, "number out of range");
  return *f;
}

// A whole number in [lo, hi], named `what` in errors; a fraction is cut toward zero.
int Integer(const json& j, const std::string& where, const std::string& what, int lo = INT_MIN, int hi = INT_MAX) {
  if (!j.is_number()) Fail(where, what + " must be a number");
  auto i = JsonNumberAsInt(j, lo, hi, Fraction::TowardZero);
  if (!i) Fail(where, what + " out of range");
  return *i;
}

Vec2 ReadVec2(const json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 2) Fail(where, "expected [x, y]");
  return {Number(j[0], where), Number(j[1], where)};
}

Vec3 ReadVec3(const json& j, const std::string& where, float defaultZ) {
  if (j.is_number()) return {Number(j, where), Number(j, where), defaultZ};
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) Fail(where, "expected [x, y] or [x, y, z]");
  return {Number(j[0], where), Number(j[1], where), j.size() == 3 ? Number(j[2], where) : defaultZ};
}

Color ReadColor(const json& j, const std::string& where) {
  if (!j.is_string()) Fail(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  auto c = ParseColor(j.get<std::string>());
  if (!c) Fail(where, "bad colour " + j.get<std::string>());
  return *c;
}

std::string ReadString(const json& j, const std::string& where) {
  if (!j.is_string()) Fail(where, "expected a string");
  return j.get<std::string>();
}

template <class F>
void IfPresent(const json& layout, const char* key, F read) {
  if (auto it = layout.find(key); it != layout.end()) read(*it);
}

TextAlign ReadAlign(const json& j, const std::string& where) {
  std::string a = ReadString(j, where);
  if (a == "left") return TextAlign::Left;
  if (a == "right") return TextAlign::Right;
  if (a == "center") return TextAlign::Center;
  Fail(where, "align must be left, center or right");
}

std::string Substitute(std::string text, int i) {
  for (size_t p = text.find("{i}"); p != std::string::npos; p = text.find("{i}")) text.replace(p, 3, std::to_string(i));
  return text;
}

// The effects: "particles", "line" and "trail" (docs/scene.md).

bool ReadBool(const json& j, const std::string& where) {
  if (!j.is_boolean()) Fail(where, "expected true or false");
  return j.get<bool>();
}

std::string Show(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

float Between(const json& j, const std::string& where, float lo, float hi) {
  float v = Number(j, where);
  if (v < lo || v > hi) Fail(where, "must lie between " + Show(lo) + " and " + Show(hi));
  return v;
}

float NotNegative(const json& j, const std::string& where) {
  float v = Number(j, where);
  if (v < 0) Fail(where, "cannot be negative");
  return v;
}

// [least, most], or one number for both; never negative.
std::pair<float, float> ReadRange(const json& j, const std::string& where) {
  if (j.is_number()) {
    float v = NotNegative(j, where);
    return {v, v};
  }
  Vec2 r = ReadVec2(j, where);
  if (r.x < 0 || r.y < r.x) Fail(where, "expected [least, most] with 0 <= least <= most");
  return {r.x, r.y};
}

void RequireObject(const json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "expected an object");
}

ParticlePart ReadParticles(const json& j, const std::string& at) {
  const std::string where = at + "/particles";
  RequireObject(j, where);
  ParticlePart p;
  IfPresent(j, "count", [&](const json& v) { p.count = Integer(v, where, "count", 0, kMaxBurst); });
  IfPresent(j, "lifetime",
            [&](const json& v) { std::tie(p.lifetimeMin, p.lifetimeMax) = ReadRange(v, where + "/lifetime"); });
  IfPresent(j, "speed", [&](const json& v) { std::tie(p.speedMin, p.speedMax) = ReadRange(v, where + "/speed"); });
  IfPresent(j, "direction", [&](const json& v) { p.direction = Between(v, where + "/direction", -360, 360); });
  IfPresent(j, "spread", [&](const json& v) { p.spread = Between(v, where + "/spread", 0, 360); });
  IfPresent(j, "gravity", [&](const json& v) { p.gravity = Number(v, where + "/gravity"); });
  IfPresent(j, "radius", [&](const json& v) { p.radius = NotNegative(v, where + "/radius"); });
  IfPresent(j, "size", [&](const json& v) {
    if (v.is_number()) {
      p.startSize = p.endSize = NotNegative(v, where + "/size");
      return;
    }
    Vec2 s = ReadVec2(v, where + "/size");
    if (s.x < 0 || s.y < 0) Fail(where + "/size", "sizes cannot be negative");
    p.startSize = s.x;
    p.endSize = s.y;
  });
  IfPresent(j, "picture", [&](const json& v) { p.picture = ReadString(v, where + "/picture"); });
  IfPresent(j, "color", [&](const json& v) { p.startColor = ReadColor(v, where + "/color"); });
  IfPresent(j, "fade", [&](const json& v) { p.fade = ReadBool(v, where + "/fade"); });
  IfPresent(j, "duration", [&](const json& v) { p.duration = NotNegative(v, where + "/duration"); });
  IfPresent(j, "rate", [&](const json& v) { p.rate = Between(v, where + "/rate", 0, kMaxRate); });
  IfPresent(j, "loop", [&](const json& v) { p.loop = ReadBool(v, where + "/loop"); });
  IfPresent(j, "autoplay", [&](const json& v) {
    if (ReadBool(v, where + "/autoplay")) p.Play();
  });
  return p;
}

PolylinePart ReadLine(const json& j, const std::string& at) {
  const std::string where = at + "/line";
  RequireObject(j, where);
  PolylinePart p;
  IfPresent(j, "width", [&](const json& v) { p.width = NotNegative(v, where + "/width"); });
  IfPresent(j, "color", [&](const json& v) { p.color = ReadColor(v, where + "/color"); });
  return p;
}

TrailPart ReadTrail(const json& j, const std::string& at) {
  const std::string where = at + "/trail";
  RequireObject(j, where);
  TrailPart p;
  IfPresent(j, "time", [&](const json& v) { p.time = NotNegative(v, where + "/time"); });
  IfPresent(j, "width", [&](const json& v) { p.width = NotNegative(v, where + "/width"); });
  IfPresent(j, "color", [&](const json& v) { p.color = ReadColor(v, where + "/color"); });
  IfPresent(j, "emitting", [&](const json& v) { p.emitting = ReadBool(v, where + "/emitting"); });
  return p;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view t) {
  if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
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
  if (!text) return name + ": layout not found";
  std::string err = LoadText(*text, parent);
  return err.empty() ? err : name + ": " + err;
}

std::string SceneLoader::LoadText(std::string_view text, Node& parent) {
  pendingHooks_.clear();
  nodeCount_ = 0;
  try {
    const std::string parentPath = parent.Path();
    json layout = json::parse(text);
    // A layout is one node, or a list of nodes that all become children of `parent`.
    if (layout.is_array()) {
      for (const json& node : layout) Build(node, parent, parentPath, 0);
    } else {
      Build(layout, parent, parentPath, 0);
    }
  } catch (const std::exception& e) {
    return e.what();
  }
  for (auto& [node, game] : pendingHooks_) hook_(*node, game);
  pendingHooks_.clear();
  return {};
}

json SceneLoader::Resolve(const json& layout, int depth) {
  auto inc = layout.find("include");
  if (inc == layout.end()) return layout;
  if (depth > kMaxDepth) Fail("include", "layouts include each other too deeply");
  std::string file = ReadString(*inc, "include");
  auto text = reader_(file);
  if (!text) Fail(file, "layout not found");
  json included = json::parse(*text);
  if (!included.is_object()) Fail(file, "a layout is an object");
  // Keys beside "include" override the included node's own.
  for (auto& [k, v] : layout.items())
    if (k != "include") included[k] = v;
  return Resolve(included, depth + 1);
}

void SceneLoader::Build(const json& raw, Node& parent, const std::string& parentPath, int depth) {
  if (depth > kMaxDepth) Fail(parentPath, "layout nested too deeply");
  if (!raw.is_object()) Fail(parentPath, "a node is an object");
  // Only a node that includes another file needs a layout of its own; the rest are read in place.
  json resolved;
  if (raw.contains("include")) resolved = Resolve(raw, depth);
  const json& layout = resolved.is_null() ? raw : resolved;
  if (layout.contains("repeat")) return BuildRepeated(layout, parent, parentPath, depth);
  if (++nodeCount_ > kMaxNodes) Fail(parentPath, "too many nodes");
  auto name = layout.find("name");
  if (name == layout.end()) Fail(parentPath, "node without a name");
  Node& node = parent.AddChild(ReadString(*name, parentPath + "/name"));
  const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
  ApplyFields(layout, node, path);
  if (auto kids = layout.find("children"); kids != layout.end()) {
    if (!kids->is_array()) Fail(path, "children must be a list");
    for (const json& child : *kids) Build(child, node, path, depth + 1);
  }
  if (auto game = layout.find("game"); game != layout.end()) pendingHooks_.emplace_back(&node, *game);
}

// "repeat": {"count": N, "step": [dx, dy], "cols": C, "rowStep": [dx, dy]} builds N copies of the node;
// "{i}" in its name and texts becomes the copy's number, and copy i sits at pos + (i mod C) step + (i / C) rowStep.
void SceneLoader::BuildRepeated(const json& layout, Node& parent, const std::string& parentPath, int depth) {
  const json& rep = layout["repeat"];
  if (!rep.is_object() || !rep.contains("count")) Fail(parentPath, "repeat needs a count");
  const int count = Integer(rep["count"], parentPath, "repeat count", 0, kMaxRepeat);
  int cols = rep.contains("cols") ? Integer(rep["cols"], parentPath, "repeat cols") : count;
  if (cols <= 0) cols = 1;
  Vec2 step = rep.contains("step") ? ReadVec2(rep["step"], "repeat/step") : Vec2{};
  Vec2 rowStep = rep.contains("rowStep") ? ReadVec2(rep["rowStep"], "repeat/rowStep") : Vec2{};
  Vec3 base = layout.contains("pos") ? ReadVec3(layout["pos"], "pos", 0) : Vec3{};
  for (int i = 0; i < count; ++i) {
    json copy = json::parse(Substitute(layout.dump(), i));
    copy.erase("repeat");
    float x = base.x + step.x * static_cast<float>(i % cols) + rowStep.x * static_cast<float>(i / cols);
    float y = base.y + step.y * static_cast<float>(i % cols) + rowStep.y * static_cast<float>(i / cols);
    copy["pos"] = json::array({x, y, base.z});
    Build(copy, parent, parentPath, depth);
  }
}

void SceneLoader::ApplyFields(const json& layout, Node& node, const std::string& at) {
  IfPresent(layout, "active", [&](const json& j) {
    if (!j.is_boolean()) Fail(at, "active must be true or false");
    node.SetActive(j.get<bool>());
  });
  IfPresent(layout, "pos", [&](const json& j) { node.SetLocalPosition(ReadVec3(j, at + "/pos", 0)); });
  IfPresent(layout, "scale", [&](const json& j) { node.SetLocalScale(ReadVec3(j, at + "/scale", 1)); });
  IfPresent(layout, "rot", [&](const json& j) {
    node.SetLocalRotation(j.is_number() ? Vec3{0, 0, Number(j, at)} : ReadVec3(j, at + "/rot", 0));
  });
  IfPresent(layout, "size", [&](const json& j) { node.SetSize(ReadVec2(j, at + "/size")); });
  IfPresent(layout, "anchor", [&](const json& j) {
    if (!j.is_string() || (j != "top" && j != "centre")) Fail(at, "anchor is \"top\" or \"centre\"");
    node.SetAnchorTop(j == "top");
  });
  IfPresent(layout, "stretch", [&](const json& j) {
    Stretch s;
    if (j.is_object()) {
      if (j.contains("min")) s.offsetMin = ReadVec2(j["min"], at + "/stretch/min");
      if (j.contains("max")) s.offsetMax = ReadVec2(j["max"], at + "/stretch/max");
    } else if (!j.is_boolean()) {
      Fail(at, "stretch is true or {\"min\": [l, b], \"max\": [r, t]}");
    }
    node.SetStretch(s);
  });
  IfPresent(layout, "image", [&](const json& j) {
    ImagePart p;
    if (j.contains("color")) p.color = ReadColor(j["color"], at + "/image/color");
    if (j.contains("picture")) p.picture = ReadString(j["picture"], at + "/image/picture");
    if (j.contains("fill")) p.fill = Number(j["fill"], at + "/image/fill");
    if (j.contains("radius")) p.cornerRadius = Number(j["radius"], at + "/image/radius");
    if (j.contains("blocks")) p.blocksPointer = j["blocks"].is_boolean() && j["blocks"].get<bool>();
    node.image = p;
  });
  IfPresent(layout, "text", [&](const json& j) {
    TextPart p;
    if (j.is_string()) {
      p.text = j.get<std::string>();
    } else {
      if (j.contains("text")) p.text = ReadString(j["text"], at + "/text/text");
      if (j.contains("size")) p.fontSize = Number(j["size"], at + "/text/size");
      if (j.contains("color")) p.color = ReadColor(j["color"], at + "/text/color");
      if (j.contains("align")) p.align = ReadAlign(j["align"], at + "/text/align");
      if (j.contains("bold")) p.bold = j["bold"].is_boolean() && j["bold"].get<bool>();
      if (j.contains("fit")) p.fitMinSize = Number(j["fit"], at + "/text/fit");
    }
    node.text = p;
  });
  IfPresent(layout, "button", [&](const json& j) {
    ButtonPart p;
    if (j.is_string()) {
      p.action = j.get<std::string>();
    } else {
      if (j.contains("action")) p.action = ReadString(j["action"], at + "/button/action");
      // The handler's argument: a number, true/false (as 1/0), or a text.
      if (auto arg = j.find("arg"); arg != j.end()) {
        if (arg->is_string()) {
          p.argText = arg->get<std::string>();
        } else if (arg->is_boolean()) {
          p.arg = arg->get<bool>() ? 1 : 0;
        } else {
          p.arg = Integer(*arg, at, "button arg");
        }
      }
      if (j.contains("back")) p.back = ReadBool(j["back"], at + "/button/back");
    }
    node.button = p;
  });
  IfPresent(layout, "hit", [&](const json& j) {
    HitAreaPart p;
    if (j.contains("radius")) p.radius = Number(j["radius"], at + "/hit/radius");
    node.hitArea = p;
  });
  IfPresent(layout, "input", [&](const json& j) {
    InputFieldPart p;
    if (j.is_object() && j.contains("text")) p.text = ReadString(j["text"], at + "/input/text");
    if (j.is_object() && j.contains("placeholder"))
      p.placeholder = ReadString(j["placeholder"], at + "/input/placeholder");
    if (j.is_object() && j.contains("maxLength"))
      p.maxLength = Integer(j["maxLength"], at, "input maxLength", 1, kMaxFieldLength);
    node.inputField = p;
  });
  IfPresent(layout, "particles", [&](const json& j) { node.particles = ReadParticles(j, at); });
  IfPresent(layout, "line", [&](const json& j) { node.polyline = ReadLine(j, at); });
  IfPresent(layout, "trail", [&](const json& j) { node.trail = ReadTrail(j, at); });
  IfPresent(layout, "audio", [&](const json& j) {
    AudioSourcePart p;
    if (j.contains("clip")) p.clip = ReadString(j["clip"], at + "/audio/clip");
    if (j.contains("loop")) p.loop = j["loop"].is_boolean() && j["loop"].get<bool>();
    if (j.contains("volume")) p.volume = Number(j["volume"], at + "/audio/volume");
    node.audio = p;
  });
}

}  // namespace zelvuna
