#pragma once
// A flying letter: shown by the layout, it waits a moment and then glides off towards one of two
// fixed points above its parent, shrinking as it goes, and hides itself.

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Math.hpp"

namespace zelvuna {

class Genel;

class UcanHarfKod : public Behaviour {
 public:
  explicit UcanHarfKod(bool damla) : damlayaMi(damla) {}

  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;

  Genel* genelKod = nullptr;
  float fSyc = 0.3f;
  bool damlayaMi = false;
  Vec3 vHedefMevki{};
};

}  // namespace zelvuna
