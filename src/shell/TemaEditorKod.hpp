#pragma once
// Applies a colour theme: the game screen's background picture, the button colour of selected letters,
// of the answer display and of the extra-word burst, the colour of the selection line, and the colour
// of the margins around a game area that does not fill the screen. The themes
// and the nodes they dress are scene data; theme 0 is applied at start.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.hpp"
#include "platform/engine/Math.hpp"
#include "puzzle/Oyun.hpp"

namespace zelvuna {

class Genel;
class Node;

// One theme.
struct Tema {
  std::string zemin_resmi;           // background picture (none: the background keeps its own)
  Renk32 buton_rengi;                // white, fully opaque unless the scene says otherwise
  std::vector<Color> cizgi_rengi;    // colours along the selection line, evenly spaced
  std::optional<Color> zemin_rengi;  // the background's main colour: the margins beside the game area
  // The one colour the engine's line draws in for the gradient: its middle (white when it is empty).
  Color CizgiRengi() const;
};

// What the scene gives the component: the paths of its nodes and the themes.
struct TemaAyarlari {
  std::string spZemin, spZeminFon, imCevap;
  std::vector<Tema> temalar;
  std::vector<std::string> hatalar;  // what was wrong in the scene's data, logged at start
  static TemaAyarlari Oku(const nlohmann::json& game);
};

class TemaEditorKod : public Behaviour {
 public:
  explicit TemaEditorKod(TemaAyarlari ayarlar) : temalar(std::move(ayarlar.temalar)), ayarlar_(std::move(ayarlar)) {}

  void Start() override;
  // Applies theme `temaNo`; a number outside the list is logged and changes nothing.
  void TemaUygula(int temaNo);

  Node* spZemin = nullptr;
  Node* spZeminFon = nullptr;
  Node* imCevap = nullptr;
  Oyun* oyunKod = nullptr;
  Genel* genelKod = nullptr;
  std::vector<Tema> temalar;

 private:
  Node* Bul(const std::string& yol);
  TemaAyarlari ayarlar_;
};

}  // namespace zelvuna
