#pragma once
// One letter button of the wheel: it turns the pointer's press, entry and release into the
// selection of the word being spelled.

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class Genel;
class Node;
class Oyun;

class HarfSecKod : public Behaviour {
 public:
  explicit HarfSecKod(int harfNo) : iHarf(harfNo) {}

  // Pointer events of the button's circular hit area.
  void Basildi();
  void Girdi();
  void Birakildi();

  // Adds this button to the selection.
  void SeciliOl();
  // Takes this button, the most recent one, out of the selection.
  void NormalOl();
  // The normal or the selected look.
  void RenkVer(bool seciliMi);

  Node* txHarf = nullptr;
  int iHarf = 0;
  Node* imZemin = nullptr;
  bool zatenSeciliMi = false;
  Oyun* oyunKod = nullptr;
  Genel* genelKod = nullptr;

 private:
  bool IkinciSonMu() const;
};

}  // namespace zelvuna
