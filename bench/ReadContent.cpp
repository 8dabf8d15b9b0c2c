// The other floor under the game's start: a program that reads every file a Turkish start reads
// (the word list and its binary form, the questions, the scene's layout files) and exits.
//
//   zelvuna_read_content ROOT      (ROOT holds content/ and assets/)

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

size_t ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::vector<char> buffer(1 << 16);
  std::string all;
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
    all.append(buffer.data(), static_cast<size_t>(n));
  ::close(fd);
  return all.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string root = argv[1];
  size_t bytes = 0;
  for (const char* name : {"content/tr/sozluk.json", "content/tr/sozluk.bin", "content/tr/sorular.json"})
    bytes += ReadWhole(root + "/" + name);
  const std::string scene = root + "/assets/scene";
  if (DIR* dir = ::opendir(scene.c_str())) {
    while (const dirent* e = ::readdir(dir))
      if (std::string(e->d_name).ends_with(".json")) bytes += ReadWhole(scene + "/" + e->d_name);
    ::closedir(dir);
  }
  return bytes > 0 ? 0 : 1;
}
