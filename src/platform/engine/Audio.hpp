#pragma once
// Plays named sounds. The desktop back-end uses SDL2_mixer; the headless one records what played.

#include <string>

namespace zelvuna {

class Audio {
 public:
  virtual ~Audio() = default;
  virtual void Play(const std::string& clip, bool loop, float volume) = 0;
  virtual void Stop(const std::string& clip) = 0;
  virtual bool IsPlaying(const std::string& clip) const = 0;
};

}  // namespace zelvuna
