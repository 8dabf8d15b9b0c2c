#pragma once
// Animates a reward panel: its title breathes, its text breathes against it and its star turns. The
// parts are the panel's children named txKazandiniz, txOdulYazi and imYildiz; a missing part is left out.

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Math.hpp"

namespace zelvuna {

class Node;

class OdulPanel : public Behaviour {
 public:
  static constexpr float kYildizDonus = -0.8f;  // degrees per tick

  void Start() override;
  void FixedUpdate() override;
  // The triangle wave between 0 and 1 with a 2 s period, at game time `t` seconds.
  static float Dalga(double t);
  // The size factors of the title and of the text at wave value `p`, relative to their rest sizes.
  static float KazandinizOlcek(float p) { return (0.008f + 0.004f * p) / 0.008f; }
  static float YaziOlcek(float p) { return (0.011f - 0.002f * p) / 0.011f; }

  Node* _yazi = nullptr;
  Node* _kazandiniz = nullptr;
  Node* _yildiz = nullptr;

 private:
  Vec3 yaziOlcek_{1, 1, 1};
  Vec3 kazandinizOlcek_{1, 1, 1};
};

}  // namespace zelvuna
