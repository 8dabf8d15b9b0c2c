#pragma once
// The message-board documents, one per language, that the game fetches once per launch. A document
// is published only when the game's own reader accepts it.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvuna::server {

class BoardDocuments {
 public:
  static constexpr int64_t kLanguages = 2;
  static constexpr size_t kMaxBytes = 64 * 1024;
  // The path the game fetches: its board prefix ends in this, followed by the language number.
  static constexpr const char* kPathPrefix = "/board/2024/zlv_android_";

  // Empty when the game would show the document; otherwise why it would not.
  static std::string Refusal(std::string_view text);

  // What a language without a published document is answered: a document the game reads as it
  // reads any, saying there is no message (message number 0, version 0).
  static std::string NoMessage();
};

}  // namespace zelvuna::server
