#pragma once
// Plays the game's sounds with SDL2_mixer. The sound table (assets/sounds/sounds.json) maps each
// sound name to its file; looping sounds play as music.

#include <SDL_mixer.h>

#include <map>
#include <string>

#include "platform/engine/Audio.hpp"

namespace zelvuna {

class Log;

class SdlAudio : public Audio {
 public:
  // Opens the audio device and loads the table. On a machine without sound it plays in silence
  // (one log line); when not even that opens, every call does nothing.
  SdlAudio(const std::string& soundDir, Log& log);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void Play(const std::string& clip, bool loop, float volume) override;
  void Stop(const std::string& clip) override;
  bool IsPlaying(const std::string& clip) const override;

 private:
  bool OpenDevice();
  void LoadTable(const std::string& soundDir);

  Log& log_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> effects_;
  std::map<std::string, Mix_Music*> music_;
  std::string playingMusic_;
};

}  // namespace zelvuna
