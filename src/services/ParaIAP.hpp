#pragma once
// The purchases component. For now only what start-up needs of it; its own issue builds the rest.

#include "platform/engine/Behaviour.hpp"

namespace zelvuna {

class ParaIAP : public Behaviour {
 public:
};

}  // namespace zelvuna
