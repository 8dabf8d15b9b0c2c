#include "platform/headless/HeadlessDriver.hpp"

#include <cmath>
#include <sstream>

namespace zelvuna {

double HeadlessDriver::FrameSeconds() const {
  int fps = engine_.TargetFrameRate();
  return 1.0 / (fps > 0 ? fps : 60);
}

void HeadlessDriver::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_.Frame(FrameSeconds());
}

void HeadlessDriver::Seconds(double seconds) {
  int n = static_cast<int>(std::ceil(seconds / FrameSeconds() - 1e-9));
  Frames(n);
}

bool HeadlessDriver::CentreOf(std::string_view path, Vec2& out) const {
  Node* n = Find(path);
  if (!n || !n->ActiveInHierarchy()) return false;
  out = n->WorldPosition().XY();
  return true;
}

void HeadlessDriver::PressAt(Vec2 canvas) {
  Input& in = engine_.GetInput();
  in.Queue({PointerEventKind::Down, in.CanvasToScreen(canvas)});
  Frames(1);
}

void HeadlessDriver::DragToPoint(Vec2 canvas) {
  Input& in = engine_.GetInput();
  in.Queue({PointerEventKind::Move, in.CanvasToScreen(canvas)});
  Frames(1);
}

bool HeadlessDriver::Press(std::string_view path) {
  Vec2 c;
  if (!CentreOf(path, c)) return false;
  PressAt(c);
  return true;
}

bool HeadlessDriver::DragTo(std::string_view path) {
  Vec2 c;
  if (!CentreOf(path, c)) return false;
  DragToPoint(c);
  return true;
}

void HeadlessDriver::Release() {
  Input& in = engine_.GetInput();
  in.Queue({PointerEventKind::Up, in.PointerScreen()});
  Frames(1);
}

bool HeadlessDriver::Click(std::string_view path) {
  if (!Press(path)) return false;
  Release();
  return true;
}

bool HeadlessDriver::IsActive(std::string_view path) const {
  Node* n = Find(path);
  return n && n->ActiveInHierarchy();
}

std::string HeadlessDriver::Text(std::string_view path) const {
  Node* n = Find(path);
  if (!n) return {};
  if (n->text) return n->text->text;
  if (n->inputField) return n->inputField->text;
  return {};
}

namespace {
void Dump(const Node& n, int depth, std::ostringstream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << n.name << (n.ActiveSelf() ? "" : " (inactive)");
  Vec3 p = n.localPosition;
  if (p.x != 0 || p.y != 0) out << " @" << p.x << "," << p.y;
  if (n.text && !n.text->text.empty()) out << " \"" << n.text->text << "\"";
  out << "\n";
  for (auto& c : n.Children()) Dump(*c, depth + 1, out);
}
}  // namespace

std::string HeadlessDriver::DumpScene() const {
  std::ostringstream out;
  Dump(engine_.GetScene().Root(), 0, out);
  return out.str();
}

}  // namespace zelvuna
