/*
 * Reads colour themes from scene JSON and applies one of them to the scene's images, the selection
 * line and the screen margins. Oku never stops at bad data: it collects messages and falls back to
 * defaults, and Start logs those messages later, once the engine can be reached. Start must
 * resolve the node pointers before it applies theme 0, because TemaUygula skips whichever target
 * is null.
 */
#include "shell/TemaEditorKod.hpp"

#include <algorithm>
#include <cmath>

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/SceneLoader.hpp"

namespace zelvuna {

namespace {
Color Karisim(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Clamped before scaling so that an out-of-range channel cannot wrap in eight bits; 0.5 becomes
// 127.5 and rounds to 128.
uint8_t Kanal(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// A missing or non-string value reads as empty, which later code takes as "not set" and passes
// over without an error.
std::string Metin(const nlohmann::json& j, const char* ad) {
  return j.contains(ad) && j[ad].is_string() ? j[ad].get<std::string>() : "";
}
}  // namespace

Color Tema::CizgiRengi() const {
  if (cizgi_rengi.empty()) return {1, 1, 1, 1};
  // The middle as a fractional index: three colours give 1, the second colour itself; two give
  // 0.5, an even mix of both; one gives 0 and is returned by the bounds check below.
  float yer = 0.5f * static_cast<float>(cizgi_rengi.size() - 1);
  size_t i = static_cast<size_t>(yer);
  if (i + 1 >= cizgi_rengi.size()) return cizgi_rengi[i];
  return Karisim(cizgi_rengi[i], cizgi_rengi[i + 1], yer - static_cast<float>(i));
}

TemaAyarlari TemaAyarlari::Oku(const nlohmann::json& game) {
  TemaAyarlari a;
  a.spZemin = Metin(game, "spZemin");
  a.spZeminFon = Metin(game, "spZeminFon");
  a.imCevap = Metin(game, "imCevap");
  if (!game.contains("temalar") || !game["temalar"].is_array()) {
    a.hatalar.push_back("no themes");
    return a;
  }
  for (const auto& t : game["temalar"]) {
    std::string no = std::to_string(a.temalar.size());
    Tema tema;
    if (!t.is_object()) {
      a.hatalar.push_back("theme " + no + " is not an object");
      // A default theme still takes the slot, so the themes after it keep the numbers they have in
      // the scene data.
      a.temalar.push_back(tema);
      continue;
    }
    tema.zemin_resmi = Metin(t, "zemin_resmi");
    if (t.contains("buton_rengi")) {
      auto c = t["buton_rengi"].is_string() ? ParseColor(t["buton_rengi"].get<std::string>()) : std::nullopt;
      if (c)
        tema.buton_rengi = {Kanal(c->r), Kanal(c->g), Kanal(c->b), Kanal(c->a)};
      else
        a.hatalar.push_back("theme " + no + ": buton_rengi is not a colour");
    }
    if (t.contains("zemin_rengi")) {
      tema.zemin_rengi = t["zemin_rengi"].is_string() ? ParseColor(t["zemin_rengi"].get<std::string>()) : std::nullopt;
      if (!tema.zemin_rengi) a.hatalar.push_back("theme " + no + ": zemin_rengi is not a colour");
    }
    if (t.contains("cizgi_rengi") && t["cizgi_rengi"].is_array())
      for (const auto& c : t["cizgi_rengi"]) {
        auto renk = c.is_string() ? ParseColor(c.get<std::string>()) : std::nullopt;
        if (renk)
          tema.cizgi_rengi.push_back(*renk);
        else
          a.hatalar.push_back("theme " + no + ": cizgi_rengi holds something that is not a colour");
      }
    a.temalar.push_back(tema);
  }
  return a;
}

// The node returned always has an image, which lets TemaUygula use it without checking again. An
// empty path gives null silently, a wrong one is logged.
Node* TemaEditorKod::Bul(const std::string& yol) {
  if (yol.empty()) return nullptr;
  Node* n = engine().GetScene().Find(yol);
  if (!n || !n->image) {
    engine().GetLog().Error("TemaEditorKod: no image at " + yol);
    return nullptr;
  }
  return n;
}

void TemaEditorKod::Start() {
  for (const std::string& h : ayarlar_.hatalar) engine().GetLog().Error("TemaEditorKod: " + h);
  genelKod = engine().GetScene().FindFirst<Genel>();
  oyunKod = engine().GetScene().FindFirst<Oyun>();
  spZemin = Bul(ayarlar_.spZemin);
  spZeminFon = Bul(ayarlar_.spZeminFon);
  imCevap = Bul(ayarlar_.imCevap);
  TemaUygula(0);
}

void TemaEditorKod::TemaUygula(int temaNo) {
  if (temaNo < 0 || static_cast<size_t>(temaNo) >= temalar.size()) {
    engine().GetLog().Error("TemaUygula: no theme " + std::to_string(temaNo) + " of " + std::to_string(temalar.size()));
    return;
  }
  const Tema& t = temalar[static_cast<size_t>(temaNo)];
  // A theme without a picture leaves whatever is showing, which may come from the theme applied
  // before it; the margin colour below behaves the same way.
  if (!t.zemin_resmi.empty())
    for (Node* zemin : {spZemin, spZeminFon})
      if (zemin) zemin->image->picture = t.zemin_resmi;
  Color buton = t.buton_rengi.ToColor();
  if (genelKod) genelKod->butonRengi = buton;
  if (oyunKod) {
    oyunKod->renkler[1] = t.buton_rengi;
    if (oyunKod->cizgi && oyunKod->cizgi->polyline) oyunKod->cizgi->polyline->color = t.CizgiRengi();
  }
  if (imCevap) imCevap->image->color = buton;
  if (t.zemin_rengi) engine().SetMarginColor(*t.zemin_rengi);
}

}  // namespace zelvuna
