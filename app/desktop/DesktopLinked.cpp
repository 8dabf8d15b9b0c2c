// The desktop module linked into the program itself (the tests, the benchmarks and the tools).

#include "DesktopModule.hpp"

namespace zelvuna {

const DesktopModule* Desktop(std::ostream&) { return zelvuna_desktop_module(); }

}  // namespace zelvuna
