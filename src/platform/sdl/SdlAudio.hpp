#pragma once
// Plays the game's sounds with SDL2_mixer. The sound table (assets/sounds/sounds.json) maps each
// sound name to its file; looping sounds play as music. Where the sound files are fetched after the
// start (LazyFiles: the browser's), each is loaded once it has arrived; an effect asked for before
// then is not heard, and music asked for before then starts when it arrives.

#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Audio.hpp"

namespace zelvuna {

class LazyFiles;
class Log;

class SdlAudio : public Audio {
 public:
  // Opens the audio device and loads the table. On a machine without sound it plays in silence
  // (one log line); when not even that opens, every call does nothing.
  // Sound files not on the disk yet are fetched through `lazy` when given (LoadArrived).
  SdlAudio(const std::string& soundDir, Log& log, LazyFiles* lazy = nullptr);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void Play(const std::string& clip, bool loop, float volume) override;
  void Stop(const std::string& clip) override;
  bool IsPlaying(const std::string& clip) const override;

  // Asks for the sound files still to come and loads those that have arrived (once a frame).
  void LoadArrived();
  size_t SoundsToCome() const { return toCome_.size(); }

 private:
  struct Sound {
    std::string file;
    bool loop = false;
    std::vector<std::string> names;
  };
  struct Music {
    std::string clip;
    bool loop = false;
    float volume = 1;
  };
  bool OpenDevice();
  void LoadTable(const std::string& soundDir);
  void Load(const Sound& sound);

  Log& log_;
  LazyFiles* lazy_;
  bool open_ = false;
  std::vector<Sound> toCome_;
  Music wanted_;  // music asked for before its file arrived
  std::map<std::string, Mix_Chunk*> effects_;
  std::map<std::string, Mix_Music*> music_;
  std::string playingMusic_;
};

}  // namespace zelvuna
