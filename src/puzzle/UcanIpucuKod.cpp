#include "puzzle/UcanIpucuKod.hpp"

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

void UcanIpucuKod::Start() {
  genelKod = engine().GetScene().FindFirst<Genel>();
  oyunKod = engine().GetScene().FindFirst<Oyun>();
}

void UcanIpucuKod::FixedUpdate() {}

void UcanIpucuKod::Yokol() {
  node().SetActive(false);
  node().localPosition = {0, 0, 0};
}

}  // namespace zelvuna
