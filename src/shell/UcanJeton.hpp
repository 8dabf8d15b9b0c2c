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
  // Speeds and distances in world units (one is kCanvasPerWorld canvas units).
  static constexpr float kBeklemeAdimi = 0.05f;  // drift per tick while waiting
  static constexpr float kUcusHizi = 0.3f;       // flight per tick once the wait is over
  static constexpr float kVarisMesafe = 0.01f;   // nearer than this, the coin lands

  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  // Picks the target from sandikaMi.
  void UcanJetonGuncelle();
  // Lands the coin where it is: pays its value (or its chest point), plays the landing and hides it.
  void Indir();
  bool UcuyorMu() const;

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
