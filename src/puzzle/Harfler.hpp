#pragma once
// Words as letters: the game counts, indexes and compares letters (Unicode code points), never bytes,
// so ŞİŞE has four letters and its last one is "E".

#include <string>
#include <string_view>
#include <vector>

namespace zelvuna {

// The letters of a UTF-8 text, one string each. A stray continuation byte stays with the letter
// before it, so nothing is ever lost or split.
std::vector<std::string> HarfleriAyir(std::string_view metin);

std::string HarfleriBirlestir(const std::vector<std::string>& harfler);

// A typed letter as the wheel shows it: upper case in the rules of language `dilNo` (Turkish
// i → İ and ı → I; English i → I); letters without a case are returned unchanged.
std::string BuyukHarf(std::string_view harf, int dilNo);

// Every run of three spaces becomes a line break (content texts mark their line breaks so).
std::string SatirSonlariniCoz(std::string metin);

}  // namespace zelvuna
