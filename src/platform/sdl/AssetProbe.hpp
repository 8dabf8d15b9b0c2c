#pragma once
// Opens picture and sound files the way the desktop game does and reports what they hold, so
// the content check can prove every asset loads. Needs no window and no sound card: WAV files
// are decoded by SDL alone, and music is opened by SDL2_mixer on SDL's "dummy" audio driver.

#include <string>

namespace zelvuna {

struct PictureProbe {
  bool ok = false;
  std::string error;  // why it failed; empty when ok
  int width = 0;
  int height = 0;
  bool alpha = false;  // the decoded picture carries an alpha channel
};

struct SoundProbe {
  bool ok = false;
  std::string error;
  int rate = 0;  // samples per second (music: the rate it was decoded to)
  int channels = 0;
  int bitsPerSample = 0;  // 0 for music, which is streamed rather than decoded whole
  double seconds = 0.0;
};

class AssetProbe {
 public:
  AssetProbe() = default;
  ~AssetProbe();
  AssetProbe(const AssetProbe&) = delete;
  AssetProbe& operator=(const AssetProbe&) = delete;

  // Decodes a PNG (or any picture SDL2_image reads) completely.
  PictureProbe Picture(const std::string& path);
  // A ".wav" file is decoded completely; anything else is opened as music (Ogg Vorbis, ...).
  SoundProbe Sound(const std::string& path);

 private:
  SoundProbe Wave(const std::string& path);
  SoundProbe Music(const std::string& path);
  bool OpenMixer(std::string& error);

  bool mixerOpen_ = false;
  bool audioStarted_ = false;
};

}  // namespace zelvuna
