#pragma once
// A made-up word list of 100,000 words for the word benchmarks: 20,000 of each length from 3 to 7
// letters, drawn from the Turkish alphabet by a fixed generator, so every run reads the same list.

#include <cstdint>
#include <string>
#include <vector>

namespace zelvuna::bench {

inline constexpr int kWordsPerLength = 20000;

// `count` words of `len` letters each, from the generator state `state` (advanced).
inline std::vector<std::string> MadeUpWords(int len, int count, uint32_t& state) {
  static const char* letters[] = {"A", "B", "C", "Ç", "D", "E", "F", "G", "Ğ", "H", "I", "İ", "K", "L",
                                  "M", "N", "O", "Ö", "P", "R", "S", "Ş", "T", "U", "Ü", "V", "Y", "Z"};
  std::vector<std::string> words;
  words.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string w;
    for (int k = 0; k < len; ++k) {
      state = state * 1103515245u + 12345u;
      w += letters[(state >> 16) % 28];
    }
    words.push_back(std::move(w));
  }
  return words;
}

// The 100,000 words, 3-letter words first, as the list file holds them.
inline std::vector<std::string> GeneratedWords() {
  uint32_t state = 12345;
  std::vector<std::string> all;
  for (int len = 3; len <= 7; ++len) {
    std::vector<std::string> words = MadeUpWords(len, kWordsPerLength, state);
    all.insert(all.end(), words.begin(), words.end());
  }
  return all;
}

// The same words as a word-list file (harf3 ... harf7, the other lists empty).
inline std::string GeneratedWordList() {
  std::vector<std::string> words = GeneratedWords();
  std::string json = "{";
  for (int len = 3; len <= 7; ++len) {
    json += std::string(len == 3 ? "" : ",") + "\"harf" + std::to_string(len) + "\":[";
    size_t first = static_cast<size_t>((len - 3) * kWordsPerLength);
    for (size_t i = first; i < first + kWordsPerLength; ++i) json += (i == first ? "\"" : ",\"") + words[i] + "\"";
    json += "]";
  }
  return json + ",\"harfSapkaAtilmis\":[],\"ayipKelimeler\":[],\"yanlisKelimeler\":[]}";
}

}  // namespace zelvuna::bench
