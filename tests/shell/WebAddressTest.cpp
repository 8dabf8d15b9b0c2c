// Which addresses the game hands to the browser.

#include <gtest/gtest.h>

#include "platform/engine/WebAddress.hpp"

namespace zelvuna {
namespace {

// A user name or a port does not make a host, so "user@" and ":80" alone fail. A port must be a
// number that fits: "http" and 123456, above 65535, do not. Square brackets must be closed and
// hold an IPv6 address. The case of the scheme is ignored.
TEST(WebAddress, OnlyPlainHttpAndHttpsAddressesWithAHostAreOpened) {
  struct Case {
    // Letters outside ASCII and %20 pass, but a raw space, control characters, invisible or
    // direction-changing characters and malformed UTF-8 do not. Two rows split their literal
    // because a hex escape takes in any hex digits after it, and the "b" or "f" that follows would
    // become part of it.
    const char* url;
    bool opened;
  } cases[] = {
      {"https://zelvuna.example/haber", true},
      {"http://zelvuna.example", true},
      {"HTTPS://Zelvuna.Example/A?b=c#d", true},
      {"https://zelvuna.example:8443/x", true},
      {"http://127.0.0.1:8080/2024/zlv_android_0", true},
      {"https://[2001:db8::1]/x", true},
      {"https://user@zelvuna.example/", true},
      {"https://çay.example/şeker", true},
      {"https://zelvuna.example/a%20b", true},
      {"", false},
      {"zelvuna.example/haber", false},
      {"//zelvuna.example/haber", false},
      {"ftp://zelvuna.example/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@zelvuna.example", false},
      {"https:zelvuna.example", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:80/path", false},
      {"https://user@/path", false},
      {"https://zelvuna.example:http/", false},
      {"https://zelvuna.example:123456/", false},
      {"https://[zelvuna]/", false},
      {"https://[2001:db8::1/", false},
      {"https://zelvuna.example/a b", false},
      {"https://zelvuna.example/a\tb", false},
      {"https://zelvuna.example/\n--option", false},
      {"https://zelvuna.example/\r", false},
      {"https://zelvuna.example/\x7f", false},
      {"https://zelvuna.example/a\xc2\xa0"
       "b",
       false},  // no-break space
      {"https://zelvuna.example/\xe2\x80\xae"
       "fdp.exe",
       false},                                            // right-to-left override
      {"https://zelvuna.example/\xef\xbb\xbf", false},    // zero-width no-break space
      {"https://zelvuna.example/\xff", false},            // not UTF-8
      {"https://zelvuna.example/\xc0\xaf", false},        // overlong
      {"https://zelvuna.example/\xc3", false},            // cut short
      {"https://evil.example\\@zelvuna.example/", true},  // the host is evil.example, as a browser reads it
      {"https://a\"b.example/", false},
  };
  // EXPECT lets the remaining rows run after a failure, and the address is printed to tell which
  // one it was.
  for (const Case& c : cases) EXPECT_EQ(IsOpenableWebAddress(c.url), c.opened) << c.url;
}

}  // namespace
}  // namespace zelvuna
