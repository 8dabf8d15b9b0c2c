/*
 * Decides whether a board document may be published by running the game reader's own two steps on
 * it: GovdeAyir cuts out the body, then AlanlariAyir splits that body into fields. The first step
 * that fails supplies the refusal text, and an empty string means accepted. NoMessage builds a
 * document of the same layout from fixed fields.
 */
#include "BoardDocuments.hpp"

#include "shell/MesajBelgesi.hpp"

namespace zelvuna::server {

std::string BoardDocuments::Refusal(std::string_view text) {
  // Checked first, so neither parsing step sees an oversized text; exactly 65536 bytes still pass.
  if (text.size() > kMaxBytes) {
    return "the document is larger than " + std::to_string(kMaxBytes / 1024) + " KiB";
  }
  const BelgeGovdesi body = zelvuna::GovdeAyir(text);
  switch (body.durum) {
    case GovdeDurumu::Tamam:
      break;
    case GovdeDurumu::Bolme1:
      return "the document needs #BASLANGIC# and #BiTiS# and at least 101 letters";
    case GovdeDurumu::Bolme2:
      return "the body needs at least 51 letters and fields separated by a line break and ==";
    case GovdeDurumu::SiraHata:
      return "#BiTiS# stands before #BASLANGIC# ends";
  }
  const MesajAlanlari fields = zelvuna::AlanlariAyir(body.govde);
  switch (fields.durum) {
    case AlanDurumu::Tamam:
      return {};
    case AlanDurumu::BolmeHata:
      return "the body needs at least 101 letters, a field separator, \"Mesaj:\" and \"Link:\"";
    case AlanDurumu::VeriHata:
      return "the body needs nine fields, with the message number, card threshold and version as whole numbers";
  }
  // Reached only if a status holds a value that no case above names.
  return "the document cannot be read";
}

std::string BoardDocuments::NoMessage() {
  // flags, number, title, text, link caption, link label, link, card threshold, version
  static constexpr const char* kFields[] = {"Mesaj:YOK Link:YOK",
                                            "0",
                                            "Mesaj yok / No message",
                                            "Bu dilde yayımlanmış bir mesaj yok. No message is published in this language.",
                                            "-",
                                            "-",
                                            "-",
                                            "0",
                                            "0"};
  std::string body;
  // The separator goes before every field but the first, so nine fields get eight separators.
  for (const char* field : kFields) body += (body.empty() ? "" : "\n==") + std::string(field);
  return "#BASLANGIC#" + body + "#BiTiS#\n";
}

}  // namespace zelvuna::server
