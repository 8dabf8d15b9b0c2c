// The scene-layout loader on arbitrary text: it builds nodes or returns an error, never more.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/Engine.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/headless/NullRenderer.hpp"
#include "platform/headless/RecordingAudio.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  zelvuna::Log log;
  zelvuna::NullRenderer renderer;
  zelvuna::RecordingAudio audio;
  zelvuna::Engine engine(log, renderer, audio);
  // The first includes read the input itself, so nesting and loops are explored too; later ones find
  // nothing, which keeps one input's work small.
  int reads = 0;
  zelvuna::SceneLoader loader(
      [&](const std::string&) { return ++reads <= 3 ? std::optional<std::string>(text) : std::nullopt; },
      [](zelvuna::Node&, const nlohmann::json&) {});
  (void)loader.LoadText(text, engine.GetScene().Root());
  engine.Boot();
  engine.Frame(0.025);
  return 0;
}
