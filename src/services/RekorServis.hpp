#pragma once
// The leaderboards component. For now only what start-up needs of it; its own issue builds the rest.

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class RekorServis : public Behaviour {
 public:
  // Reports cards and coins to the leaderboards (a stand-in until the leaderboards are built: it only counts).
  void TumRekorlariYolla() { ++gonderimler; }
  int gonderimler = 0;
};

}  // namespace zelvuna
