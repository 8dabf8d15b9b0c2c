/*
 * Turns each scripted action into an input event and then runs a frame, so the event has been
 * handled when the call returns. Path versions look the node up and pass it to the node versions,
 * which aim at its centre. Time passes only through Frames; the queries at the end read the scene
 * without advancing it.
 */
#include "platform/headless/HeadlessDriver.hpp"

#include <cmath>
#include <limits>
#include <sstream>

namespace zelvuna {

double HeadlessDriver::FrameSeconds() const {
  int fps = engine_.TargetFrameRate();
  return 1.0 / (fps > 0 ? fps : 60);
}

void HeadlessDriver::Frames(int n) {
  // The frame length is asked for again each time, so a frame that changes the rate cap affects
  // the next one.
  for (int i = 0; i < n; ++i) engine_.Frame(FrameSeconds());
}

void HeadlessDriver::Seconds(double seconds) {
  if (!(seconds > 0)) return;  // nothing to do, or not a number
  // Rounds up to whole frames: at 60 a second, 0.11 s is 6.6 frames and runs 7. The small
  // subtraction keeps a quotient such as 6.0000000001 from costing an extra frame.
  double n = std::ceil(seconds / FrameSeconds() - 1e-9);
  // Callers bound their times; the cast must stay defined for any value all the same.
  constexpr double kMostFrames = std::numeric_limits<int>::max();
  Frames(n >= kMostFrames ? std::numeric_limits<int>::max() : static_cast<int>(n));
}

bool HeadlessDriver::CentreOf(const Node* n, Vec2& out) {
  if (!n || !n->ActiveInHierarchy()) return false;
  out = n->WorldPosition().XY();
  return true;
}

void HeadlessDriver::PressAt(Vec2 canvas) {
  Input& in = engine_.GetInput();
  in.Queue({PointerEventKind::Down, in.CanvasToScreen(canvas)});
  Frames(1);
}

void HeadlessDriver::Resize(Vec2 screen) {
  engine_.GetInput().SetScreen(screen);
  Frames(1);
}

void HeadlessDriver::DragToPoint(Vec2 canvas) {
  Input& in = engine_.GetInput();
  in.Queue({PointerEventKind::Move, in.CanvasToScreen(canvas)});
  Frames(1);
}

bool HeadlessDriver::Press(const Node& node) {
  Vec2 c;
  if (!CentreOf(&node, c)) return false;
  PressAt(c);
  return true;
}

bool HeadlessDriver::DragTo(const Node& node) {
  Vec2 c;
  if (!CentreOf(&node, c)) return false;
  DragToPoint(c);
  return true;
}

// Runs two frames, one for the press and one for the release; the node's centre is not looked up
// again in between.
bool HeadlessDriver::Click(const Node& node) {
  if (!Press(node)) return false;
  Release();
  return true;
}

bool HeadlessDriver::Press(std::string_view path) {
  Node* n = Find(path);
  return n && Press(*n);
}

bool HeadlessDriver::DragTo(std::string_view path) {
  Node* n = Find(path);
  return n && DragTo(*n);
}

bool HeadlessDriver::Click(std::string_view path) {
  Node* n = Find(path);
  return n && Click(*n);
}

// Takes the centres before sending anything, so one hidden or null node refuses the whole gesture,
// and a node that moves during the drag is still aimed at where it stood. An empty list succeeds
// without running a frame.
bool HeadlessDriver::DragThrough(const std::vector<const Node*>& nodes, int framesBetween) {
  std::vector<Vec2> centres;
  for (const Node* n : nodes) {
    Vec2 c;
    if (!CentreOf(n, c)) return false;
    centres.push_back(c);
  }
  for (size_t i = 0; i < centres.size(); ++i) {
    if (i == 0)
      PressAt(centres[i]);
    else
      DragToPoint(centres[i]);
    // Comes on top of the event's own frame: three nodes with `framesBetween` 2 take 9 frames.
    Frames(framesBetween);
  }
  return true;
}

void HeadlessDriver::Release() {
  Input& in = engine_.GetInput();
  in.Queue({PointerEventKind::Up, in.PointerScreen()});
  Frames(1);
}

void HeadlessDriver::Leave() {
  Input& in = engine_.GetInput();
  in.Queue({PointerEventKind::Leave, in.PointerScreen()});
  Frames(1);
}

void HeadlessDriver::Key(KeyEvent key) {
  engine_.GetInput().QueueKey(std::move(key));
  Frames(1);
}

bool HeadlessDriver::IsActive(std::string_view path) const {
  Node* n = Find(path);
  return n && n->ActiveInHierarchy();
}

std::string HeadlessDriver::Text(std::string_view path) const {
  Node* n = Find(path);
  if (!n) return {};
  if (n->inputField) return n->inputField->text;  // its value, not what its text part shows
  if (n->text) return n->text->text;
  return {};
}

namespace {
// The mark shows a node's own flag, so an active child of an inactive parent carries none. A
// position with x and y both 0 is left out.
void Dump(const Node& n, int depth, std::ostringstream& out) {
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << n.name << (n.ActiveSelf() ? "" : " (inactive)");
  Vec3 p = n.LocalPosition();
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
