#pragma once
// A spark: it flies from a wheel letter to its answer box and opens the letter, then on to a
// curtain square and breaks one hit of it. Spark 8 is the rocket's and skips the letter.
//
// The puzzle screen moves its sparks on every fixed tick (Ucus), also while the menu is shown,
// so a word's hits always land.

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Math.hpp"

namespace zelvuna {

class Genel;
class Node;
class Oyun;

class UcanAtesKod : public Behaviour {
 public:
  static constexpr float kIlkBekleme = 0.12f;
  // Distances and steps in world units per fixed tick.
  static constexpr float kPerdeVurusMesafe = 0.6f;
  static constexpr float kPerdeAdim = 0.4f;
  static constexpr float kHarfVarisMesafe = 0.01f;
  static constexpr float kHarfAdim = 0.3f;

  UcanAtesKod(int hedefNo, bool roket) : roketMi(roket), iHedefNo(hedefNo) {}

  // One fixed tick of flight.
  void Ucus(float dt);
  // Hidden, back at its parent's origin, out of the curtain phase.
  void Yokol();
  bool UcuyorMu() const;
  // Lands at once: opens its letter and hits its square (the app is closing).
  void Indir();

  Genel* genelKod = nullptr;
  float ffBekle = kIlkBekleme;
  bool fotoyaMi = false;
  bool roketMi = false;
  int iHedefNo = 0;
  int iFotoKareNo = 999;
  Oyun* oyunKod = nullptr;
  // The card this spark was sent to: a hit that arrives after that card opened changes nothing.
  int iKartNo = 0;

 private:
  void PerdeEvresi();
  void HarfEvresi();
  void HarfiAc();
  void KareyeVur();
  // Moves towards `hedef` (canvas units); true when it is within `varis` world units.
  bool Yaklas(Vec3 hedef, float varis, float atlama, float adim);
};

}  // namespace zelvuna
