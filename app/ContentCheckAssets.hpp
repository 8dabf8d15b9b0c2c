#pragma once
// `zelvuna content check` for the pictures and sounds: every card picture, the curtain bricks,
// the locked-card back and the 33 audio sources of the sound table are present, decode, and
// have the sizes and formats the game draws and plays them at. Prints a short summary and every
// violation with the file it is in.

#include <ostream>
#include <string>

namespace zelvuna {

// `assetsDir` is the folder holding cards/, bricks/, sprites/ and sounds/. True when fine.
bool CheckAssetContent(const std::string& assetsDir, std::ostream& out);

}  // namespace zelvuna
