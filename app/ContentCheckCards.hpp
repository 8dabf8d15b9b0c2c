#pragma once
// `zelvuna content check` for the built-in card catalogue: counts, the marker pair, every fact's
// text (length, spacing, UTF-8, no empty or repeated facts), the topics (neighbouring cards
// differ, every topic used) and the curtain layout rules. Prints a short summary and every
// violation with the card or layout it is in.

#include <iosfwd>
#include <span>

#include "data/Kart.hpp"

namespace zelvuna {

// Checks a catalogue and the topic of each of its cards; returns the number of violations.
size_t CheckCardCatalogue(const Kart& kart, std::span<const char* const> konular, std::ostream& out);

// Checks the catalogue compiled into the game. True when there is no violation.
bool CheckCardContent(std::ostream& out);

}  // namespace zelvuna
