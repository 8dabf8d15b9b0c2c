/*
 * Builds JSON snapshots of a running game for scripted sessions. SessionDump gathers one object
 * from small builders that read the shared state in Genel and the current round through its
 * oyunKod pointer, which may be null; the round's sections then keep their keys and fall back to
 * empty, zero or false values. The advert and purchase sections take their records out of the
 * game's services, so the order and number of dumps matter there, while SessionEvents is only read
 * and stays the caller's to clear. NodeDump describes a single node with the same helpers, and
 * JsonLine turns either result into text.
 */
#include "SessionDump.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "Game.hpp"
#include "data/VeriJson.hpp"
#include "platform/engine/FloatChars.hpp"
#include "platform/engine/Node.hpp"
#include "platform/headless/ClockDevice.hpp"
#include "puzzle/Harfler.hpp"
#include "puzzle/Oyun.hpp"
#include "services/ParaIAP.hpp"
#include "services/ServerAdService.hpp"

namespace zelvuna {

namespace {

using nlohmann::json;

// Every name the counter store answers to.
constexpr std::array<const char*, 8> kCounters = {"kart",  "jeton",  "soru",    "soru0",
                                                  "soru1", "sandık", "sandık0", "sandık1"};

// Overlays that are not named panel*, but are listed among the panels shown.
constexpr std::array<std::string_view, 3> kOverlays = {"goJetonIkaz", "goIkazBalon", "goReklamBalon"};

// A float as the shortest decimal that reads back to it (0.3f is 0.3, not 0.30000001192092896).
json Number(float f) {
  char buf[32];
  auto [end, ec] = FloatToChars(buf, buf + sizeof buf, f);
  if (ec != std::errc()) return f;
  *end = '\0';
  // The JSON library holds floating numbers as double, so the short text is read back as a double;
  // widening f itself would bring the long digits back.
  return std::strtod(buf, nullptr);
}

// Ignores whether the node is shown; callers that care use ShownText or test the node first. A
// null node gives an empty string.
std::string TextOf(const Node* n) {
  if (!n) return {};
  if (n->inputField) return n->inputField->text;  // its value, not what its text part shows
  if (n->text) return n->text->text;
  return {};
}

// The text a node shows: empty while it is hidden.
std::string ShownText(const Node* n) { return n && n->ActiveInHierarchy() ? TextOf(n) : std::string(); }

// Gives #RRGGBBAA. Each channel is clamped to 0..1 so that it fits two hex digits, then rounded by
// adding a half before the cast cuts the fraction: 0.5 becomes 127.5 + 0.5 = 128, written 80.
std::string HexColor(const Color& c) {
  auto byte = [](float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<unsigned>(v * 255.0f + 0.5f);
  };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

json Counters(const Genel& g) {
  json j = json::object();
  for (const char* name : kCounters) j[name] = g.VeriGet(name);
  return j;
}

// The record as the save tool prints it (counters encoded).
json Record(const Genel& g) {
  // With exceptions off, text that does not parse gives a discarded value, which is not an object,
  // so the next line turns it into an empty record.
  json record = json::parse(VeriJsonYaz(g.veri), nullptr, false);
  return record.is_object() ? record : json::object();
}

// An entry's value holds one type at a time, so at most one of the three tests below matches and
// the key keeps its type in the JSON.
json Prefs(const PreferenceStore& prefs) {
  json j = json::object();
  for (const auto& [key, value] : prefs.Entries()) {
    if (const int* i = std::get_if<int>(&value)) j[key] = *i;
    if (const float* f = std::get_if<float>(&value)) j[key] = Number(*f);
    if (const std::string* s = std::get_if<std::string>(&value)) j[key] = *s;
  }
  return j;
}

json Boxes(const Oyun& o) {
  json boxes = json::array();
  // The smaller count keeps the index inside the box list when the word has more letters than
  // there are boxes; spare boxes are left out.
  size_t count = std::min(HarfleriAyir(o.sKelime).size(), o.txHarfKelime.size());
  for (size_t i = 0; i < count; ++i) {
    const Node* box = o.txHarfKelime[i];
    // A hidden or null box still adds an empty string, so an entry's index stays its box's index.
    boxes.push_back(box && box->ActiveSelf() ? TextOf(box) : std::string());
  }
  return boxes;
}

json Question(const Genel& g, const Oyun* o) {
  json j = {{"no", g.VeriGet("soru")}, {"answer", ""},          {"clue", ""}, {"wheel", ""}, {"order", json::array()},
            {"spelled", ""},           {"boxes", json::array()}};
  if (!o) return j;
  j["answer"] = o->sKelime;
  j["clue"] = o->sSoru;
  j["wheel"] = o->sBitisikKelime;
  j["order"] = o->harfSirasi;
  j["spelled"] = TextOf(o->txCevap);
  j["boxes"] = Boxes(*o);
  return j;
}

json Curtain(const Oyun* o) {
  json left = json::array();
  if (!o) return {{"total", 0}, {"left", left}};
  for (int i = 0; i < Oyun::kKareSay; ++i) left.push_back(Number(o->fPerdeGuncelDegerler[static_cast<size_t>(i)]));
  return {{"total", Number(o->fPerdeToplamBaslangic)}, {"left", left}};
}

json Flags(const Genel& g, const Oyun* o) {
  // Takes a pointer to a member, so that one null test covers every flag of the round; popupVarMi
  // comes from Genel and is real even without a round.
  auto flag = [o](bool Oyun::*field) { return o != nullptr && o->*field; };
  return {{"secimMi", flag(&Oyun::secimMi)},
          {"kelimeBulunduEfektMi", flag(&Oyun::kelimeBulunduEfektMi)},
          {"cokiyiEfektMi", flag(&Oyun::cokiyiEfektMi)},
          {"ayipKelimeEfektMi", flag(&Oyun::ayipKelimeEfektMi)},
          {"yaziGosterEfektMi", flag(&Oyun::yaziGosterEfektMi)},
          {"rekBtnGosterEfektMi", flag(&Oyun::rekBtnGosterEfektMi)},
          {"cozulduMu", flag(&Oyun::cozulduMu)},
          {"popupVarMi", g.PopupDurumu()},
          {"iKaristirSay", o ? o->iKaristirSay : 0}};
}

json Popup(const Genel& g) {
  const Node* popup = g.panelPopup[0];
  // The nullptr returned here becomes a JSON null, not an empty object.
  if (!popup || !popup->ActiveInHierarchy()) return nullptr;
  const Node* reward = g.panelPopup[1];
  const Node* close = g.panelPopup[2];
  return {{"title", ShownText(g.txPopup[0])},  {"text", ShownText(g.txPopup[1])},
          {"button", ShownText(g.txPopup[2])}, {"mode", reward && reward->ActiveSelf() ? 1 : 0},
          {"reward", ShownText(g.txPopup[3])}, {"close", close != nullptr && close->ActiveInHierarchy()}};
}

bool IsPanel(const Node& n) {
  if (n.name.starts_with("panel")) return true;
  for (std::string_view overlay : kOverlays)
    if (n.name == overlay) return true;
  return false;
}

// Shown panels in draw order: a hidden node hides everything under it.
void ShownPanels(const Node& n, json& out) {
  // Goes depth first, a parent before its children, and descends through nodes that are not panels
  // too. ActiveSelf is enough because Active has tested the root's whole chain and hidden branches
  // are skipped on the way down.
  for (const auto& child : n.Children()) {
    if (!child->ActiveSelf()) continue;
    if (IsPanel(*child)) out.push_back(child->name);
    ShownPanels(*child, out);
  }
}

json Active(const Genel& g) {
  json out = json::array();
  if (g.panelGenel && g.panelGenel->ActiveInHierarchy()) ShownPanels(*g.panelGenel, out);
  return out;
}

// The links opened, as texts, then the clipboard texts set, as {"clipboard": text}.
json Opened(const SessionEvents& events) {
  // Links come first and clipboard texts after them, so the order between the two kinds is not
  // kept.
  json out = events.opened;
  for (const std::string& text : events.copied) out.push_back({{"clipboard", text}});
  return out;
}

// The adverts shown since the previous dump: unit kind, creative and how each ended.
json Adverts(Game& game) {
  json out = json::array();
  if (ServerAdService* ads = game.HouseAdverts())
    for (const AdRecord& r : ads->TakeRecords())
      out.push_back({{"kind", r.kind}, {"creative", r.creative}, {"ended", r.ended}});
  return out;
}

// The purchases since the previous dump: product, transaction and what became of it.
json Purchases(Genel& g) {
  json out = json::array();
  if (g.paraIAP)
    for (const SatisKaydi& k : g.paraIAP->KayitlariAl())
      out.push_back({{"product", k.urun}, {"transaction", k.islem}, {"result", k.sonuc}});
  return out;
}

// The button under the keyboard's focus ring, by its path; null while no ring shows.
json Focus(Engine& engine) {
  Node* ringed = engine.GetInput().RingedButton(engine.GetScene());
  return ringed ? json(ringed->Path()) : json(nullptr);
}

// The screen in pixels and the game area in it: where the game draws, the rest is margin.
json Screen(const Input& in) {
  const PixelArea& a = in.Area();
  return {{"width", static_cast<int>(in.ScreenSize().x)},
          {"height", static_cast<int>(in.ScreenSize().y)},
          {"area", {{"x", a.x}, {"y", a.y}, {"width", a.width}, {"height", a.height}}}};
}

}  // namespace

json SessionDump(Game& game, const LocalDateTime& now, const SessionEvents& events) {
  Genel& g = game.GetGenel();
  const Oyun* o = g.oyunKod;
  Engine& engine = game.GetEngine();
  return {{"frame", engine.FrameCount()},
          {"time", engine.Time()},
          {"now", FormatLocalDateTime(now)},
          {"counters", Counters(g)},
          {"record", Record(g)},
          {"prefs", Prefs(game.Prefs())},
          {"question", Question(g, o)},
          {"curtain", Curtain(o)},
          {"flags", Flags(g, o)},
          {"popup", Popup(g)},
          {"active", Active(g)},
          {"focus", Focus(engine)},
          {"screen", Screen(engine.GetInput())},
          {"sounds", events.sounds},
          {"log", events.log},
          {"opened", Opened(events)},
          {"adverts", Adverts(game)},
          {"purchases", Purchases(g)},
          {"reminders", events.reminders}};
}

json NodeDump(const Node& n) {
  Vec3 world = n.WorldPosition();
  Vec2 size = n.RectSize();
  // An image's colour wins over a text's; a node with neither reports alpha 1 and an empty colour.
  const Color* looks = n.image ? &n.image->color : (n.text ? &n.text->color : nullptr);
  return {{"name", n.name},
          {"path", n.Path()},
          {"active", n.ActiveInHierarchy()},
          {"text", TextOf(&n)},
          {"x", Number(n.LocalPosition().x)},
          {"y", Number(n.LocalPosition().y)},
          {"wx", Number(world.x)},
          {"wy", Number(world.y)},
          {"width", Number(size.x)},
          {"height", Number(size.y)},
          {"scale", Number(n.LocalScale().x)},
          {"rotation", Number(n.LocalRotation().z)},
          {"alpha", Number(looks ? looks->a : 1.0f)},
          {"color", looks ? HexColor(*looks) : std::string()},
          {"picture", n.image ? n.image->picture : std::string()},
          {"fill", Number(n.image ? n.image->fill : 1.0f)}};
}

std::string JsonLine(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace zelvuna
