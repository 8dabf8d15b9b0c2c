#pragma once
// Plays the puzzle screen of a headless game as a player would: the pointer presses the first
// letter of the answer on the wheel, drags over the others and lets go.

#include <string>

#include "HeadlessGame.hpp"

namespace zelvuna {
class Oyun;
}

namespace zelvuna::bench {

class PuzzlePlayer {
 public:
  explicit PuzzlePlayer(HeadlessGame& game) : game_(game) {}

  // First launch: Turkish chosen (when the game asks), then Play pressed and the question asked.
  // False when a button was not there.
  bool StartPlaying() { return ChooseTurkish() && Play(); }
  bool ChooseTurkish();
  bool Play();
  // Presses and drags over the word's letters, leaving the pointer held; false (still held) when a
  // letter is not free on the wheel.
  bool Drag(const std::string& word);
  // Drag, then let go: the word is judged in that frame.
  bool Spell(const std::string& word);
  // Spells the answer on screen and waits until the next question has been asked; an opened card is
  // collected first.
  bool SolveAndWait();
  // A card opened by the last solve: its opening plays out and its reward is collected.
  bool CollectCard();

  Oyun& Puzzle();
  HeadlessDriver& Driver() { return game_.Driver(); }

  // Until a question has slid in and every letter has popped in.
  static constexpr double kAskSeconds = 2.5;
  // From the release of a right answer until the next question has been asked.
  static constexpr double kSolveSeconds = 7;

 private:
  HeadlessGame& game_;
};

}  // namespace zelvuna::bench
