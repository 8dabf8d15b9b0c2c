#pragma once
// The puzzle screen component. For now only what start-up needs of it; its own issue builds the rest.

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class Oyun : public Behaviour {
 public:
};

}  // namespace zelvuna
