#pragma once
// The content check's opener of pictures and sounds on SDL's readers (the desktop module's and the
// web build's).

#include "PlatformRun.hpp"
#include "platform/sdl/AssetProbe.hpp"

namespace zelvuna {

class AssetProbeOpener final : public AssetOpener {
 public:
  PictureProbe Picture(const std::string& path) override { return probe_.Picture(path); }
  SoundProbe Sound(const std::string& path) override { return probe_.Sound(path); }

 private:
  AssetProbe probe_;
};

}  // namespace zelvuna
