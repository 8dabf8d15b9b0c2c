#pragma once
// Where the program finds its packaged content: a folder holding assets/ and content/.

#include <string>
#include <vector>

namespace zelvuna {

// True when `root` holds the scene layout and the content folder.
bool HoldsAssets(const std::string& root);

// The places looked at, in order: beside the program, ../share/zelvuna from the program (an
// installed build), then the source tree the program was built from.
std::vector<std::string> AssetRootCandidates();

// The first candidate that holds the assets; empty when none does.
std::string FindAssetRoot();

}  // namespace zelvuna
