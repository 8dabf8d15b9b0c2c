/*
 * Solving runs in a fixed order: an open card is collected first, then the puzzle itself says
 * which wheel buttons spell its answer, and the pointer is dragged through them. Fixed waits of
 * game time follow, so that the next input finds the screen settled.
 */
#include "PuzzlePlayer.hpp"

#include "data/Genel.hpp"
#include "platform/engine/Node.hpp"
#include "puzzle/HarfSecKod.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna::bench {

namespace {
constexpr double kCardOpeningSeconds = 6;
}

Oyun& PuzzlePlayer::Puzzle() { return *game_.GetGenel().oyunKod; }

bool PuzzlePlayer::ChooseTurkish() {
  HeadlessDriver& d = Driver();
  d.Frames(1);
  // With no language panel active nothing is clicked and the step still succeeds; only a missing
  // button fails it.
  return !d.IsActive("panelGenel/panelDilSec") || d.Click("panelGenel/panelDilSec/goKutu/btnTurkce");
}

bool PuzzlePlayer::Play() {
  if (!Driver().Click("panelGenel/panelMenu/btnPlay")) return false;
  Driver().Seconds(kAskSeconds);
  return true;
}

bool PuzzlePlayer::Drag(const std::string& word) {
  std::vector<const Node*> buttons;
  for (int b : Puzzle().KelimeButonlari(word)) buttons.push_back(Puzzle().goHarfSec[static_cast<size_t>(b)]);
  return !buttons.empty() && Driver().DragThrough(buttons);
}

bool PuzzlePlayer::Spell(const std::string& word) {
  bool ok = Drag(word);
  // Released even after a failed drag, so the next word starts with the pointer up.
  Driver().Release();
  return ok;
}

bool PuzzlePlayer::CollectCard() {
  if (!Puzzle().KartPaneliAcikMi()) return true;
  Driver().Seconds(kCardOpeningSeconds);
  Node* collect = Puzzle().panelKartGoster[0]->FindDeep("btnKartTopla");
  if (!collect || !Driver().Click(*collect)) return false;
  Driver().Seconds(kAskSeconds);
  return true;
}

bool PuzzlePlayer::SolveAndWait() {
  if (!CollectCard()) return false;
  if (!Spell(Puzzle().sKelime)) return false;
  Driver().Seconds(kSolveSeconds);
  return true;
}

}  // namespace zelvuna::bench
