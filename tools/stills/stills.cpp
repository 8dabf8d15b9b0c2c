// Draws the screens that no player can reach yet, for docs/screens: the claim popup that a paid
// advert or a purchase opens (those come with the online services). A headless launch in the given
// language, the popup shown as the advert's reward shows it, and one screenshot.
//
// Usage: zelvuna_stills tr|en OUT.png

#include <iostream>
#include <string>

#include "HeadlessGame.hpp"
#include "data/Genel.hpp"
#include "platform/engine/Log.hpp"
#include "platform/sdl/Screenshot.hpp"

int main(int argc, char** argv) {
  using namespace zelvuna;
  if (argc != 3 || (std::string(argv[1]) != "tr" && std::string(argv[1]) != "en")) {
    std::cerr << "usage: zelvuna_stills tr|en OUT.png\n";
    return 2;
  }
  const bool turkish = std::string(argv[1]) == "tr";
  HeadlessWorld world;
  world.device.language = argv[1];
  HeadlessOptions options;
  options.seed = 5;
  HeadlessGame game(world, options);
  if (!game.Boot()) return 1;
  HeadlessDriver& d = game.Driver();
  d.Seconds(1);
  d.Click(turkish ? "panelGenel/panelDilSec/goKutu/btnTurkce" : "panelGenel/panelDilSec/goKutu/btnEnglish");
  d.Seconds(1);
  // The reward popup of the 50-coin advert: its title, "+50" and the claim button.
  Genel& g = game.GetGenel();
  if (g.sYaz.size() <= 7) return 1;
  g.PopupGoster(g.sYaz[7], "+50", g.sYaz[2], 1, false);
  d.Seconds(0.3);
  Log log;
  bool ok = SaveScreenshot(d.GetEngine().GetScene(), options.screen, SourceAssetRoot() + "/assets", argv[2], log);
  if (!ok) std::cerr << "the screenshot could not be written: " << argv[2] << "\n";
  return ok ? 0 : 1;
}
