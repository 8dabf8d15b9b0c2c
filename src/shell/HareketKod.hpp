#pragma once
// A simple looping movement for any scene object, chosen by name in the layout: turning, turning
// with a pulse, pulsing, or swinging left-right, up-down or down-up. The movement is a function of
// game time, so objects with the same style and speed move in step; a name it does not know leaves
// the object alone.

#include <string>

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class Genel;

class HareketKod : public Behaviour {
 public:
  enum class Stil { Yok, Donus, DonusArti, BuyukKucuk, SagaSola, YukariAsagi, AsagiYukari };

  HareketKod(std::string hareket, float hiz) : sHareket(std::move(hareket)), fHiz(hiz) {}

  void Start() override;
  void FixedUpdate() override;
  // The object's current local scale and position become its rest values.
  void Guncelle();
  // One tick's movement at game time `t` seconds.
  void Uygula(float t);
  // Reduced motion: the rest scale and place instead of the movement.
  void Dinlen();
  static Stil StilBul(const std::string& ad);

  std::string sHareket;
  float fHiz = 1;
  float ilkX = 1, ilkY = 1;
  float ilkXmevki = 0, ilkYmevki = 0;

 private:
  Genel* genel_ = nullptr;
};

}  // namespace zelvuna
