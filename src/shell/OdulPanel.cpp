/*
 * Drives the reward panel's idle animation from one shared wave. Start finds the parts and keeps
 * their rest scales, which each tick multiplies afresh so the sizes never compound.
 */
#include "shell/OdulPanel.hpp"

#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Node.hpp"

namespace zelvuna {

void OdulPanel::Start() {
  if (!_yazi) _yazi = node().FindDeep("txOdulYazi");
  if (!_kazandiniz) _kazandiniz = node().FindDeep("txKazandiniz");
  if (!_yildiz) _yildiz = node().FindDeep("imYildiz");
  if (_yazi) yaziOlcek_ = _yazi->LocalScale();
  if (_kazandiniz) kazandinizOlcek_ = _kazandiniz->LocalScale();
}

float OdulPanel::Dalga(double t) {
  // At t = 1.5 the result is 2 - 1.5 = 0.5.
  double r = std::fmod(t, 2.0);
  if (r < 0) r += 2.0;  // floored: never below 0
  return static_cast<float>(r <= 1 ? r : 2 - r);
}

void OdulPanel::FixedUpdate() {
  float p = Dalga(engine().Time());
  if (_kazandiniz) {
    float k = KazandinizOlcek(p);
    _kazandiniz->SetLocalScale({kazandinizOlcek_.x * k, kazandinizOlcek_.y * k, 1});
  }
  if (_yazi) {
    // At p = 1 the text shrinks to 9/11 of rest while the title reaches 1.5 times.
    float k = YaziOlcek(p);
    _yazi->SetLocalScale({yaziOlcek_.x * k, yaziOlcek_.y * k, 1});
  }
  if (_yildiz) _yildiz->SetLocalRotationZ(_yildiz->LocalRotation().z + kYildizDonus);
}

}  // namespace zelvuna
