#include "shell/UcanJeton.hpp"

#include "data/Genel.hpp"
#include "platform/engine/Engine.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

void UcanJeton::OnEnable() {}

void UcanJeton::Start() {
  genelKod = engine().GetScene().FindFirst<Genel>();
  oyunKod = engine().GetScene().FindFirst<Oyun>();
}

void UcanJeton::FixedUpdate() {}

void UcanJeton::UcanJetonGuncelle() {}

}  // namespace zelvuna
