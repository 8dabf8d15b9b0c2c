/*
 * Walks a card catalogue held in memory and reports what breaks its rules, needing no files. A run
 * checks the list sizes, then the texts, the topics and the curtain layouts, and ends with a
 * summary built from figures the earlier steps left in the members. Texts lie in pairs, Turkish
 * then English, so a card's number is half its text index. Wrong sizes do not stop the run; the
 * later loops follow the actual sizes.
 */
#include "ContentCheckCards.hpp"

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "data/KartVeri.hpp"

namespace zelvuna {

namespace {

// Made for a single run: the counters are not reset, and the catalogue, topics and stream are
// borrowed, so they must outlive it.
class CardChecker {
 public:
  CardChecker(const Kart& kart, std::span<const char* const> konular, std::ostream& out)
      : kart_(kart), konular_(konular), out_(out) {}

  size_t Run() {
    CheckCounts();
    CheckFacts();
    CheckTopics();
    CheckLayouts();
    // Has to come last, since it prints the longest text, topic counts, totals and violation count
    // gathered above.
    PrintSummary();
    return violations_;
  }

 private:
  void Violation(const std::string& where, const std::string& what) {
    ++violations_;
    out_ << "  VIOLATION cards/" << where << ": " << what << "\n";
  }

  // Entry 7 gives 7 / 2 = 3 and an odd remainder, hence "card 3 (en)".
  static std::string Card(size_t entry) {
    return "card " + std::to_string(entry / 2) + (entry % 2 == 0 ? " (tr)" : " (en)");
  }

  void CheckCounts() {
    if (kart_.aciklama.size() != static_cast<size_t>(kAciklamaSay)) {
      Violation("aciklama",
                std::to_string(kart_.aciklama.size()) + " texts, " + std::to_string(kAciklamaSay) + " expected");
    }
    if (kart_.perdeNo.size() != static_cast<size_t>(kPerdeSay)) {
      Violation("perdeNo",
                std::to_string(kart_.perdeNo.size()) + " layouts, " + std::to_string(kPerdeSay) + " expected");
    }
    if (konular_.size() != static_cast<size_t>(kKartSay)) {
      Violation("konu", std::to_string(konular_.size()) + " topics, " + std::to_string(kKartSay) + " expected");
    }
  }

  void CheckFacts() {
    const size_t say = kart_.aciklama.size();
    // Index of the Turkish marker: the expected list ends in one marker pair, so everything from
    // here on is compared with a marker instead of being read as a fact.
    const size_t isaret = static_cast<size_t>(kAciklamaSay - 2);
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < say; ++i) {
      const std::string& metin = kart_.aciklama[i];
      if (i >= isaret) {
        const std::string_view beklenen = i == isaret ? kIsaretTr : kIsaretEn;
        if (metin != beklenen)
          Violation(Card(i), "the last card must hold the marker \"" + std::string(beklenen) + "\"");
        continue;
      }
      // An empty result means the text has no fault; otherwise the result is the message to print.
      if (const std::string hata = AciklamaHatasi(metin); !hata.empty()) Violation(Card(i), hata);
      // Card 0's texts are kept word for word as they came, without one.
      if (i >= 2 && !metin.empty() && metin.back() != '.') Violation(Card(i), "a fact ends with a full stop");
      if (metin == kIsaretTr || metin == kIsaretEn) Violation(Card(i), "marker text before the last card");
      // emplace keeps the first entry for a text, so a third copy is also reported against the
      // first. Empty texts are left out of the comparison, or they would be reported as copies of
      // each other.
      auto [it, fresh] = seen.emplace(metin, i);
      if (!fresh && !metin.empty()) Violation(Card(i), "same text as " + Card(it->second));
      // Markers took the continue above, so they do not count towards the longest fact.
      longest_ = std::max(longest_, Utf8Uzunluk(metin));
    }
  }

  void CheckTopics() {
    // The last card carries the marker and needs no topic; the smaller bound keeps a short topic
    // list from being read past its end.
    const size_t facts = std::min(konular_.size(), static_cast<size_t>(kKartSay - 1));
    for (size_t n = 0; n < facts; ++n) {
      // A null entry is turned into empty text, because a string_view may not be built from a null
      // pointer.
      const std::string_view konu = konular_[n] ? konular_[n] : "";
      if (std::find(kKonular.begin(), kKonular.end(), konu) == kKonular.end()) {
        Violation("card " + std::to_string(n), "unknown topic \"" + std::string(konu) + "\"");
        continue;
      }
      ++topicCounts_[std::string(konu)];
      // The neighbour is tested for null before the comparison, which would otherwise read through
      // it.
      if (n > 0 && konular_[n - 1] && konu == konular_[n - 1]) {
        Violation("card " + std::to_string(n), "same topic as the card before it (" + std::string(konu) + ")");
      }
    }
    for (std::string_view konu : kKonular) {
      if (!topicCounts_.count(std::string(konu))) Violation("konu", "no card about " + std::string(konu));
    }
  }

  void CheckLayouts() {
    for (const KuralHatasi& hata : PerdeKuralHatalari(kart_.perdeNo))
      Violation("layout " + std::to_string(hata.no), hata.mesaj);
    // The set drops equal layouts, so its size is the number of different ones.
    std::set<PerdeDizisi> distinct(kart_.perdeNo.begin(), kart_.perdeNo.end());
    distinctLayouts_ = distinct.size();
    for (const PerdeDizisi& perde : kart_.perdeNo) {
      lowestTotal_ = std::min(lowestTotal_, PerdeToplam(perde));
      highestTotal_ = std::max(highestTotal_, PerdeToplam(perde));
    }
  }

  void PrintSummary() {
    out_ << "cards: " << kart_.aciklama.size() / 2 << " cards (facts and the marker pair), longest fact " << longest_
         << " characters\n";
    out_ << "cards: topics";
    for (const auto& [konu, say] : topicCounts_) out_ << " " << konu << " " << say;
    out_ << "\n";
    // Without layouts the two totals still hold their starting values, which would make no sense
    // in print.
    if (!kart_.perdeNo.empty()) {
      out_ << "cards: " << kart_.perdeNo.size() << " layouts, " << distinctLayouts_ << " different, totals "
           << ToplamYaz(lowestTotal_) << ".." << ToplamYaz(highestTotal_) << "\n";
    }
    out_ << (violations_ == 0 ? "card content: OK\n"
                              : "card content: " + std::to_string(violations_) + " violation(s)\n");
  }

  const Kart& kart_;
  std::span<const char* const> konular_;
  std::ostream& out_;
  size_t violations_ = 0;
  int longest_ = 0;
  std::map<std::string, int> topicCounts_;
  size_t distinctLayouts_ = 0;
  // Starts far above the totals to be expected, so that the first layout replaces it.
  float lowestTotal_ = 1e9f;
  float highestTotal_ = 0.0f;
};

}  // namespace

size_t CheckCardCatalogue(const Kart& kart, std::span<const char* const> konular, std::ostream& out) {
  return CardChecker(kart, konular, out).Run();
}

bool CheckCardContent(std::ostream& out) {
  const Kart kart;
  return CheckCardCatalogue(kart, kKartKonu, out) == 0;
}

}  // namespace zelvuna
