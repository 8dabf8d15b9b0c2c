#pragma once
// Plays nothing; remembers every sound that was started, in order, and which loops are running.

#include <set>
#include <string>
#include <vector>

#include "platform/engine/Audio.hpp"

namespace zelvuna {

class RecordingAudio : public Audio {
 public:
  void Play(const std::string& clip, bool loop, float volume) override;
  void Stop(const std::string& clip) override;
  bool IsPlaying(const std::string& clip) const override;

  const std::vector<std::string>& Played() const { return played_; }
  size_t CountOf(const std::string& clip) const;
  void Clear() { played_.clear(); }

 private:
  std::vector<std::string> played_;
  std::set<std::string> looping_;
};

}  // namespace zelvuna
