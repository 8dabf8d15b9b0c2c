// zelvuna_wordpack SOZLUK.json OUT.bin: writes the binary form of a word-list file, with the game's
// own reader and writer (docs/content.md). Run by the build for each language; a word list the
// game cannot read stops the build with the reason.

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "data/Sozluk.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zelvuna_wordpack SOZLUK.json OUT.bin\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::string error;
  const auto sozluk = zelvuna::Sozluk::Coz(json, error);
  if (!sozluk) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  const std::vector<uint8_t> bytes = sozluk->IkiliBicim(json);
  // Written beside the target under a name of this process's own (two build folders may make the
  // same file at once) and renamed over it, so a game reading the old one never sees half.
  const std::string temp = std::string(argv[2]) + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::cerr << temp << ": cannot be written\n";
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot be written\n";
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
