#pragma once
// Plays the puzzle screen headless on a small Turkish content set whose words are all spelled
// from the answers' own letters, so a test never depends on the random decoys.

#include <string>
#include <vector>

#include "ScenarioFixture.hpp"
#include "puzzle/HarfSecKod.hpp"
#include "puzzle/Harfler.hpp"
#include "puzzle/Oyun.hpp"
#include "puzzle/UcanAtesKod.hpp"

namespace zelvuna::test {

struct SoruCifti {
  std::string cevap, ipucu;
};

inline std::string SoruDosyasi(const std::vector<SoruCifti>& sorular) {
  std::string s = "{\"liste\": [";
  for (size_t i = 0; i < sorular.size(); ++i)
    s += std::string(i ? "," : "") + "\"" + sorular[i].cevap + "\",\"" + sorular[i].ipucu + "\"";
  return s + "]}";
}

inline std::vector<SoruCifti> OyunSorulari() {
  return {{"KAR", "Kışın   yağar"}, {"KEDİ", "Miyavlar"},      {"ŞİŞE", "Su konur"},      {"KALEM", "Yazı yazar"},
          {"SALON", "Büyük oda"},   {"MASA", "Üstünde yenir"}, {"ÇİÇEK", "Bahçede açar"}, {"KAPI", "Açılır kapanır"}};
}

class Puzzle : public Scenario {
 protected:
  void SetUp() override {
    options.overlay["content/tr/sorular.json"] = SoruDosyasi(OyunSorulari());
    options.overlay["content/tr/sozluk.json"] =
        R"({"harf3":["KEL","ARK"],"harf4":["ELMA","KALE"],"harf5":[],"harf6":[],"harf7":[],
            "harfSapkaAtilmis":["MÂL","MAL"],"ayipKelimeler":["KEM"],"yanlisKelimeler":["LAMEK","*KALEM"]})";
    world.device.language = "tr";
  }

  Oyun& O() { return *G().oyunKod; }

  // First launch: Turkish chosen, then the game screen with its question popped in.
  void StartPlaying() {
    Launch();
    if (D().IsActive("panelGenel/panelDilSec")) D().Click("panelGenel/panelDilSec/goKutu/btnTurkce");
    Play();
  }
  void Play() {
    ASSERT_TRUE(D().Click("panelGenel/panelMenu/btnPlay"));
    WaitAsked();
  }
  // Until the question has slid in and every letter has popped in.
  void WaitAsked() { D().Seconds(2.5); }

  Node* Button(size_t i) { return O().goHarfSec[i]; }

  // Drags across the wheel: for each letter, the first button carrying it that is not selected yet.
  // Returns false, with nothing pressed, when the wheel cannot spell the word; the pointer stays held.
  bool Drag(const std::string& word, int framesBetween = 0) {
    std::vector<const Node*> buttons;
    for (int b : O().KelimeButonlari(word)) buttons.push_back(Button(static_cast<size_t>(b)));
    return !buttons.empty() && D().DragThrough(buttons, framesBetween);
  }
  bool Spell(const std::string& word) {
    bool ok = Drag(word);
    D().Release();
    return ok;
  }
  int FreeButton(const std::string& letter) { return O().SerbestButon(letter); }

  // Solves the question on screen and waits until the next one has been asked.
  void Solve() {
    ASSERT_TRUE(Spell(O().sKelime)) << O().sKelime;
    D().Seconds(7);
  }

  bool Heard(const std::string& clip) { return D().Sounds().CountOf(clip) > 0; }

  float CurtainLeft() {
    float sum = 0;
    for (int i = 0; i < Oyun::kKareSay; ++i) sum += O().fPerdeGuncelDegerler[static_cast<size_t>(i)];
    return sum;
  }
  bool AnySparkFlying() {
    for (auto* k : O().ucanAtesKodlar)
      if (k->UcuyorMu()) return true;
    return false;
  }
  std::vector<std::string> ShownBoxes() {
    std::vector<std::string> out;
    for (size_t i = 0; i < HarfleriAyir(O().sKelime).size(); ++i)
      out.push_back(O().txHarfKelime[i]->ActiveSelf() ? O().txHarfKelime[i]->text->text : "");
    return out;
  }
};

}  // namespace zelvuna::test
