// The first frame drawn offscreen, as a whole process: the game starts headless (a Turkish device,
// its data folder fresh in memory), draws its first frame with the desktop's SDL renderer onto a
// software surface of 1080 x 2220, and exits. zelvuna_cold_start runs it beside a bare SDL program
// drawing one frame.

#include "OffscreenGame.hpp"

int main() {
  zelvuna::bench::OffscreenGame game(zelvuna::HeadlessOptions{}, true);
  if (!game.Ready()) return 1;
  game.Game().Driver().Frames(1);
  return game.FramesDrawn() == 1 ? 0 : 1;
}
