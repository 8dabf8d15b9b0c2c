/*
 * A start goes into the history, and a loop also into a set that Stop clears by clip, so a clip
 * started only as a one-shot never counts as playing.
 */
#include "platform/headless/RecordingAudio.hpp"

#include <algorithm>

namespace zelvuna {

void RecordingAudio::Play(const std::string& clip, bool loop, float) {
  played_.push_back(clip);
  if (loop) looping_.insert(clip);
}

void RecordingAudio::Stop(const std::string& clip) { looping_.erase(clip); }

bool RecordingAudio::IsPlaying(const std::string& clip) const { return looping_.count(clip) > 0; }

size_t RecordingAudio::CountOf(const std::string& clip) const {
  return static_cast<size_t>(std::count(played_.begin(), played_.end(), clip));
}

}  // namespace zelvuna
