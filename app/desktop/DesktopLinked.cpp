// The desktop's modules linked into the program itself (the tests, the benchmarks and the tools).

#include "DesktopModule.hpp"

namespace zelvuna {

const DesktopModule* Desktop(std::ostream&) { return zelvuna_desktop_module(); }

const OffscreenModule* Offscreen(std::ostream&) { return zelvuna_offscreen_module(); }

}  // namespace zelvuna
