#pragma once
// The password-reset pages the recovery link opens: small, self-contained HTML (no scripts, no outside
// resources), every value escaped, served with headers that keep them out of caches, frames and
// referrers.

#include <httplib.h>

#include <string>
#include <string_view>

namespace zelvuna::server {

class ResetPage {
 public:
  // The form (new password twice) for a live token; `problem` is a line shown above it, or empty.
  static void Form(httplib::Response& res, std::string_view token, std::string_view problem, int status = 200);
  static void Done(httplib::Response& res);
  // For an unknown, used or expired link (status 400).
  static void Invalid(httplib::Response& res);
  static void Failed(httplib::Response& res);
  static std::string Escaped(std::string_view text);
};

}  // namespace zelvuna::server
