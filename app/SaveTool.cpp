/*
 * Converts save files to JSON and back for the command line. A dump reads the bytes, decodes them
 * and prints the record. A write parses the JSON, serialises it, decodes the result as a check and
 * only then hands it to the file system. Each step returns at its first failure, and what it
 * returns is the exit status.
 */
#include "SaveTool.hpp"

#include <istream>
#include <ostream>

#include "data/VeriJson.hpp"
#include "data/VeriSerializer.hpp"

namespace zelvuna {

namespace {

constexpr int kBasari = 0;
constexpr int kYazilamadi = 1;
constexpr int kHataliGirdi = 2;
constexpr size_t kAzamiJson = 16u << 20;
constexpr const char* kKullanim = "usage: zelvuna save dump FILE | zelvuna save write FILE < JSON";

int Hata(std::ostream& err, const std::string& metin, int kod = kHataliGirdi) {
  err << "zelvuna save: " << metin << '\n';
  return kod;
}

// Standard input up to `azami` bytes; nothing when it is longer.
std::optional<std::string> HepsiniOku(std::istream& in, size_t azami) {
  std::string metin;
  char tampon[16384];
  // The last, partial block makes read() fail while gcount() still counts its bytes; without the
  // second test the tail would be lost.
  while (in.read(tampon, sizeof tampon) || in.gcount() > 0) {
    // `metin` never grows past `azami`, so the subtraction cannot wrap: with a limit of 10 and 8
    // bytes held, 2 more fit and 3 are refused.
    if (static_cast<size_t>(in.gcount()) > azami - metin.size()) return std::nullopt;
    metin.append(tampon, static_cast<size_t>(in.gcount()));
  }
  return metin;
}

int Dok(const std::string& dosya, std::ostream& out, std::ostream& err, FileSystem& fs) {
  std::optional<std::vector<uint8_t>> baytlar = fs.ReadAll(dosya, kVeriDosyaAzami);
  if (!baytlar) {
    // An empty result does not tell why the read failed, so Exists is asked just to choose the
    // message.
    if (!fs.Exists(dosya)) return Hata(err, dosya + ": no such file");
    return Hata(err, dosya + ": cannot be read, or larger than " + std::to_string(kVeriDosyaAzami) + " bytes");
  }
  VeriOkumaSonucu sonuc = VeriCoz(*baytlar);
  if (!sonuc.veri) return Hata(err, dosya + ": not a save file: " + sonuc.hata);
  out << VeriJsonYaz(*sonuc.veri);
  return kBasari;
}

int Yaz(const std::string& dosya, std::istream& in, std::ostream& err, FileSystem& fs) {
  std::optional<std::string> metin = HepsiniOku(in, kAzamiJson);
  if (!metin) return Hata(err, "standard input: larger than " + std::to_string(kAzamiJson) + " bytes");
  VeriJsonSonucu json = VeriJsonOku(*metin);
  if (!json.veri) return Hata(err, "standard input: " + json.hata);
  const std::vector<uint8_t> baytlar = VeriSerilestir(*json.veri);
  // Never write a file the game could not read back.
  VeriOkumaSonucu geri = VeriCoz(baytlar);
  if (!geri.veri) return Hata(err, "standard input: the record is too large for a save file (" + geri.hata + ")");
  // The one failure with status 1: the input was good, but the file was not written.
  if (!fs.WriteAtomic(dosya, baytlar)) return Hata(err, dosya + ": cannot be written", kYazilamadi);
  return kBasari;
}

}  // namespace

int RunSaveTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                FileSystem& fs) {
  if (args.size() == 2 && args[0] == "dump") return Dok(args[1], out, err, fs);
  if (args.size() == 2 && args[0] == "write") return Yaz(args[1], in, err, fs);
  // Tested after the two commands, so `dump --help` takes "--help" as a file name.
  if (!args.empty() && (args.back() == "--help" || args.back() == "-h")) {
    out << kKullanim << "\n"
        << "  dump: prints a save file as JSON, counters in their stored, encoded form\n"
        << "  write: writes a save file from such JSON on standard input\n";
    return kBasari;
  }
  return Hata(err, kKullanim);
}

}  // namespace zelvuna
