#pragma once
// The advertising component. For now only what start-up needs of it; its own issue builds the rest.

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class ReklamKod : public Behaviour {
 public:
  // Shows an interstitial when the pacing allows (a stand-in until the adverts are built: it only counts).
  void GecisReklamGoster() { ++gecisIstekleri; }
  int gecisIstekleri = 0;
};

}  // namespace zelvuna
