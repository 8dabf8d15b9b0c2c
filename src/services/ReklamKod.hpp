#pragma once
// The advertising component. For now only what start-up needs of it; its own issue builds the rest.

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class ReklamKod : public Behaviour {
 public:
};

}  // namespace zelvuna
