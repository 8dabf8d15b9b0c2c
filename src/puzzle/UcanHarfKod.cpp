#include "puzzle/UcanHarfKod.hpp"

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"

namespace zelvuna {

void UcanHarfKod::OnEnable() { fSyc = 0.3f; }

void UcanHarfKod::Start() { genelKod = engine().GetScene().FindFirst<Genel>(); }

void UcanHarfKod::FixedUpdate() {}

}  // namespace zelvuna
