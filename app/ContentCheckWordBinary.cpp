/*
 * Compares a stored binary word list with a fresh parse of the JSON it belongs to. IkiliAc opens
 * the binary against the JSON text, Coz parses that text, and CompareList goes through the lists
 * named in kAlanlar one by one. A missing binary gives no violation; one that does not open gives
 * one and ends the check.
 */
#include "ContentCheckWordBinary.hpp"

#include <ostream>

#include "data/Sozluk.hpp"

namespace zelvuna {

namespace {

// Entry by entry the same, and the stored index finds each entry where its first copy is.
size_t CompareList(const KelimeListesi& stored, const KelimeListesi& read, const std::string& where,
                   std::ostream& out) {
  // Stops at the first difference, so a list adds at most one violation; the index test below
  // relies on equal lists.
  if (!(stored == read)) {
    out << "  VIOLATION " << where << ": entries differ from the JSON\n";
    return 1;
  }
  for (size_t i = 0; i < stored.size(); ++i) {
    if (stored.Bul(stored[i]) != read.Bul(read[i])) {
      out << "  VIOLATION " << where << ": the index does not find " << stored[i] << " at its first place\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

size_t CheckWordBinary(const std::optional<FileBytes>& ikili, std::string_view sozlukJson, const std::string& where,
                       std::ostream& out) {
  if (!ikili) {
    out << "  " << where << ": none (the game reads the JSON)\n";
    return 0;
  }
  std::string error;
  const auto stored = Sozluk::IkiliAc(*ikili, sozlukJson, error);
  if (!stored) {
    out << "  VIOLATION " << where << ": " << error << " (build again to make it anew)\n";
    return 1;
  }
  const auto read = Sozluk::Coz(sozlukJson, error);
  if (!read) return 0;  // the JSON's own check reports it
  size_t violations = 0;
  for (const Sozluk::Alan& alan : Sozluk::kAlanlar)
    violations += CompareList((*stored).*alan.liste, (*read).*alan.liste, where + " " + alan.ad, out);
  if (violations == 0) out << "  " << where << ": matches the JSON\n";
  return violations;
}

}  // namespace zelvuna
