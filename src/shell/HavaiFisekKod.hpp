#pragma once
// Sits on the fireworks emitter and plays the firework sounds as the fireworks burst: each tick on
// which the emitter's particle count has risen by a burst (half its burst size or more) plays the
// next of "Havaifişek0" to "Havaifişek4". The stream that follows a burst plays nothing.

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class Genel;
class Oyun;
struct ParticlePart;

class HavaiFisekKod : public Behaviour {
 public:
  static constexpr int kSesSay = 5;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  int PatlamaEsigi() const;

  ParticlePart* psPS = nullptr;
  Genel* genelKod = nullptr;
  Oyun* oyunKod = nullptr;
  int iSonSayi = 0;
  int iSesNo = 0;
};

}  // namespace zelvuna
