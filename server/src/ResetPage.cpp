/*
 * Builds the bilingual password-reset pages and writes them into an httplib response. Form, Done,
 * Invalid and Failed put together a piece of HTML and hand it to Serve, which sets the status and
 * headers and wraps the piece in the shared document. Serve inserts that piece as it stands, so a
 * value from outside has to go through Escaped first, as Form does with the token and the problem
 * line. Nothing is kept between calls.
 */
#include "ResetPage.hpp"

#include <sodium.h>

#include <array>

namespace zelvuna::server {

namespace {

// The policy's hash covers exactly these bytes, and Serve must write them between the style tags
// with nothing added, not even a newline. Otherwise the browser finds another hash and drops the
// style.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;max-width:28em;margin:3em auto;padding:0 1em;color:#222}"
    "label{display:block;margin:1em 0 .3em}input{width:100%;padding:.4em;box-sizing:border-box}"
    "button{margin-top:1.2em;padding:.5em 1.5em}.problem{color:#a00}";

// The policy allows the page's own style block by its hash and nothing else but posting the form
// back here.
std::string ContentSecurityPolicy() {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(kStyle.data()), kStyle.size());
  // The encoded length includes the closing NUL: a 32-byte digest gives 44 characters and 45
  // bytes. The resize below cuts the NUL off so that it does not end up inside the header.
  std::string hash(sodium_base64_ENCODED_LEN(digest.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(hash.data(), hash.size(), digest.data(), digest.size(), sodium_base64_VARIANT_ORIGINAL);
  hash.resize(hash.find('\0'));
  return "default-src 'none'; style-src 'sha256-" + hash +
         "'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";
}

// Escapes `title` but takes `content` as finished HTML.
void Serve(httplib::Response& res, int status, std::string_view title, const std::string& content) {
  res.status = status;
  res.set_header("Content-Security-Policy", ContentSecurityPolicy());
  res.set_header("Cache-Control", "no-store");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("X-Frame-Options", "DENY");
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
  page += ResetPage::Escaped(title);
  page += "</title><style>";
  page += kStyle;
  page += "</style></head><body>\n";
  page += content;
  page += "\n</body></html>\n";
  res.set_content(page, "text/html; charset=utf-8");
}

constexpr std::string_view kTitle = "Zelvuna: yeni şifre / new password";

}  // namespace

std::string ResetPage::Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // One pass over the input, so the ampersand of an entity just written is not escaped again.
    // Both quote characters are covered because Form places the token inside a quoted attribute.
    // UTF-8 bytes outside ASCII fall to the default and pass unchanged.
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The token rides in a hidden field, so the post brings it back together with both passwords. The
// length attributes count UTF-16 units, where "ş" is one although it takes two bytes in UTF-8.
void ResetPage::Form(httplib::Response& res, std::string_view token, std::string_view problem, int status) {
  std::string content = "<h1>Yeni şifre / New password</h1>\n";
  if (!problem.empty()) {
    content += "<p class=\"problem\">" + Escaped(problem) + "</p>\n";
  }
  content +=
      "<form method=\"post\" action=\"reset\">\n"
      "<input type=\"hidden\" name=\"token\" value=\"" +
      Escaped(token) +
      "\">\n"
      "<label for=\"password\">Yeni şifre / New password (6-128)</label>\n"
      "<input id=\"password\" name=\"password\" type=\"password\" minlength=\"6\" maxlength=\"128\" "
      "autocomplete=\"new-password\" required>\n"
      "<label for=\"password2\">Tekrar / Again</label>\n"
      "<input id=\"password2\" name=\"password2\" type=\"password\" minlength=\"6\" maxlength=\"128\" "
      "autocomplete=\"new-password\" required>\n"
      "<button type=\"submit\">Kaydet / Save</button>\n</form>";
  Serve(res, status, kTitle, content);
}

void ResetPage::Done(httplib::Response& res) {
  Serve(res, 200, kTitle,
        "<h1>Şifreniz değişti / Your password is changed</h1>\n"
        "<p>Oyunda yeni şifrenizle giriş yapabilirsiniz.</p>\n"
        "<p>You can sign in with your new password in the game.</p>");
}

void ResetPage::Invalid(httplib::Response& res) {
  Serve(res, 400, kTitle,
        "<h1>Bağlantı geçersiz / This link does not work</h1>\n"
        "<p>Bu bağlantı kullanılmış, süresi dolmuş ya da hiç verilmemiş. Oyundan yeni bir bağlantı isteyin.</p>\n"
        "<p>This link has been used, has expired or was never given. Ask the game for a new one.</p>");
}

void ResetPage::Failed(httplib::Response& res) {
  Serve(res, 500, kTitle,
        "<h1>Bir hata oldu / Something went wrong</h1>\n"
        "<p>Lütfen biraz sonra yeniden deneyin.</p>\n<p>Please try again a little later.</p>");
}

}  // namespace zelvuna::server
