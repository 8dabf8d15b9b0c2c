/*
 * Turns a caught exception into log text by rethrowing it into typed catch clauses.
 */
#include "platform/engine/Guarded.hpp"

namespace zelvuna {

std::string DescribeException(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace zelvuna
