// The share provider's links: every text percent-encoded, so nothing in it can add a recipient, a
// header or a second address, and the desktop opens only well-formed draft and web links.

#include <gtest/gtest.h>

#include "platform/desktop/UrlOpener.hpp"
#include "platform/engine/WebAddress.hpp"
#include "services/ShareLinks.hpp"

namespace zelvuna {
namespace {

TEST(ShareLinks, TextsAreEncodedWhole) {
  const std::string text = "İLGİNÇ BİLGİ\n&to=x@y.z?cc=a#b %41 \"q\" 'r' ; $(rm) -";
  EXPECT_EQ(PercentEncode("aZ09-._~ &=?#%\n"), "aZ09-._~%20%26%3D%3F%23%25%0A");
  EXPECT_EQ(PercentEncode("İ"), "%C4%B0");

  std::string mail = MailLink("Zelvuna", text);
  EXPECT_TRUE(
      mail.starts_with("mailto:?subject=Zelvuna&body=%C4%B0LG%C4%B0N%C3%87%20B%C4%B0LG%C4%B0%0D%0A%26to%3Dx%40"));
  EXPECT_EQ(mail.find('&', 25), std::string::npos);  // the body adds no parts of its own
  EXPECT_TRUE(IsOpenableMailLink(mail));

  std::string messaging = MessagingLink(text);
  EXPECT_TRUE(messaging.starts_with("https://wa.me/?text=%C4%B0LG%C4%B0N%C3%87%20B%C4%B0LG%C4%B0%0A%26to%3Dx%40"));
  EXPECT_TRUE(IsOpenableWebAddress(messaging));
  // CR LF already in a text is kept as one break in the draft.
  EXPECT_EQ(MailLink("s", "a\r\nb\nc"), "mailto:?subject=s&body=a%0D%0Ab%0D%0Ac");
}

TEST(ShareLinks, OnlyWellFormedDraftsAreOpenable) {
  struct Case {
    const char* link;
    bool openable;
  };
  const Case cases[] = {
      {"mailto:?subject=Zelvuna&body=a%20b", true},
      {"mailto:player@example.org", true},
      {"mailto:?body=a b", false},   // a space a launcher could split
      {"mailto:?body=a%2", false},   // a cut escape
      {"mailto:?body=a%zz", false},  // not an escape
      {"mailto:?body=a;rm", false},  // anything outside the draft's own characters
      {"mailto:?body=\na", false},   // a raw control
      {"MAILTO:?body=a", false},     // only the link the provider builds
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://wa.me/?text=a", false},  // a web address is not a draft (it opens as one)
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableMailLink(c.link), c.openable) << c.link;
}

}  // namespace
}  // namespace zelvuna
