#pragma once
// One coin of the flying-coin pool: it drifts while it waits, then flies to the coin counter (or
// to the chest) and pays its value when it lands.

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Math.hpp"

namespace zelvuna {

class Genel;
class Node;
class Oyun;

class UcanJeton : public Behaviour {
 public:
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  // Picks the target from sandikaMi.
  void UcanJetonGuncelle();

  float fHiz = 0.25f;
  float ffBekle = 0.2f;
  Node* psSandik = nullptr;
  Node* psJetonSayi = nullptr;
  int iDeger = 1;
  Node* tfHedef = nullptr;
  Node* psHedef = nullptr;
  bool sandikaMi = false;
  Genel* genelKod = nullptr;
  Oyun* oyunKod = nullptr;
};

}  // namespace zelvuna
