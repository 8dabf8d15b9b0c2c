/*
 * Runs HTTP requests on one libcurl multi handle, driven by the caller's polling. Send sets up a
 * Transfer and stores it under a new id; Poll moves the data, turns finished transfers into
 * results and then runs their callbacks. A request that fails during setup takes the same way out,
 * so its callback also comes from a poll and not from inside Send. Cancel and the destructor drop
 * transfers without calling back.
 */
#include "platform/desktop/CurlHttp.hpp"

#include <curl/curl.h>

#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace zelvuna {

namespace {

constexpr long kMaxRedirects = 5;
// How long a settling poll sleeps between looks at its transfers (it wakes earlier on activity).
constexpr int kSettleWaitMilliseconds = 50;
constexpr const char* kProtocols = "http,https";
constexpr const char* kUserAgent = "Zelvuna/1.20";

void GlobalInit() {
  // libcurl's global setup has to come before its other calls; the flag keeps it to one run
  // however many clients are built.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// While a transfer runs, curl holds raw pointers to this object, its sendBody and its errorText.
// It therefore lives behind a unique_ptr and must not move or be freed before Release.
struct Transfer {
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string sendBody;  // curl reads a POST body from here while the transfer runs
  size_t cap = 0;
  std::string body;
  bool tooLarge = false;
  bool finished = false;
  HttpResult result;
  Http::Callback done;
  char errorText[CURL_ERROR_SIZE] = {};
};

size_t Append(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  // The body never grows past cap, so the subtraction cannot wrap. With a cap of 100 and 90 bytes
  // held, a chunk of 20 exceeds the 10 left and is refused whole.
  if (bytes > t->cap - t->body.size()) {
    t->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  t->body.append(data, bytes);
  return bytes;
}

std::string TooLarge(size_t cap) { return "answer larger than " + std::to_string(cap) + " bytes"; }

// Must run before Release, since it asks the easy handle for the status. The size check comes
// first because a refusal by Append reaches here as a plain write error. An answer outside 200 to
// 299 is a failure that still hands over its body: an unfollowed 302 on a POST gives "HTTP status
// 302". Transport failures drop any partial body.
HttpResult Outcome(Transfer& t, CURLcode code) {
  HttpResult r;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  r.status = static_cast<int>(status);
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = TooLarge(t.cap);
  } else if (code != CURLE_OK) {
    // curl does not fill the error buffer for every failure, so the general text for the code
    // stands in.
    r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
  } else if (status < 200 || status > 299) {
    r.error = "HTTP status " + std::to_string(status);
    r.body = std::move(t.body);
  } else {
    r.ok = true;
    r.body = std::move(t.body);
  }
  return r;
}

}  // namespace

struct CurlHttp::Impl {
  CurlHttpOptions options;
  CURLM* multi = nullptr;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
  HttpRequestId nextId = 1;

  // Header lines are the caller's own; one that would break the request in two is refused.
  bool AddHeader(Transfer& t, const std::string& line) {
    if (line.find_first_of("\r\n") != std::string::npos) return false;
    // A failed append returns null and leaves the old list alone, so t.headers is replaced only on
    // success and Release can still free it.
    curl_slist* more = curl_slist_append(t.headers, line.c_str());
    if (!more) return false;
    t.headers = more;
    return true;
  }

  // A POST carries its body and follows no redirect (a redirected POST would turn into a GET
  // somewhere else).
  bool ConfigurePost(Transfer& t, const HttpRequest& request) {
    if (!AddHeader(t, "Content-Type: " + request.contentType)) return false;
    t.sendBody = request.body;
    CURL* e = t.easy;
    // curl does not copy the body, so sendBody must stay unchanged from here on. The explicit size
    // lets it contain zero bytes. Turning redirects off works only because ConfigureCommon, which
    // turns them on, ran earlier.
    return curl_easy_setopt(e, CURLOPT_POST, 1L) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.sendBody.data()) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.sendBody.size())) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
  }

  bool Configure(Transfer& t, const HttpRequest& request) {
    if (!ConfigureCommon(t, request.url)) return false;
    for (const auto& [name, value] : request.headers)
      if (!AddHeader(t, name + ": " + value)) return false;
    if (request.method == HttpMethod::Post && !ConfigurePost(t, request)) return false;
    // The list is handed over last because its head is null until the first line has been
    // appended.
    return !t.headers || curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers) == CURLE_OK;
  }

  bool ConfigureCommon(Transfer& t, const std::string& url) {
    CURL* e = t.easy;
    auto ms = static_cast<long>(std::lround(options.timeoutSeconds * 1000));
    // MAXFILESIZE stops an answer whose announced length is over the cap; Append covers those that
    // announce none. PRIVATE is how CollectFinished gets from a curl handle back to its Transfer.
    return curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kProtocols) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap)) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Append) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText) == CURLE_OK &&
           (options.caFile.empty() || curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str()) == CURLE_OK);
  }

  // The handle leaves the multi before it is cleaned up, and the headers go last because the
  // handle refers to them. Both pointers end up null, so a second call does nothing.
  void Release(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.headers) curl_slist_free_all(std::exchange(t.headers, nullptr));
  }

  // A request that could not even start fails from the next poll, like any other failure.
  void FailAtOnce(Transfer& t, std::string error) {
    Release(t);
    t.finished = true;
    t.result = HttpResult{false, 0, "", std::move(error)};
  }

  void CollectFinished() {
    CURLMsg* m = nullptr;
    int left = 0;
    while ((m = curl_multi_info_read(multi, &left))) {
      if (m->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      if (!t) continue;
      // Release comes after the result is taken: removing the handle from the multi makes the
      // message m invalid.
      t->result = Outcome(*t, m->data.result);
      t->finished = true;
      Release(*t);
    }
  }

  // Callbacks may send or cancel requests: settle the finished ids first, then deliver those still there.
  void Deliver() {
    std::vector<HttpRequestId> finished;
    for (auto& [id, t] : transfers)
      if (t->finished) finished.push_back(id);
    for (HttpRequestId id : finished) {
      // Looked up again because an earlier callback may have cancelled this id.
      auto it = transfers.find(id);
      if (it == transfers.end()) continue;
      // Taken out of the map before the call, so the callback can change the map freely and
      // cancelling its own id finds nothing.
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers.erase(it);
      t->done(t->result);
    }
  }
};

CurlHttp::CurlHttp(CurlHttpOptions options) : impl_(std::make_unique<Impl>()) {
  GlobalInit();
  impl_->options = options;
  impl_->multi = curl_multi_init();
}

CurlHttp::~CurlHttp() {
  // Easy handles have to be removed before the multi handle itself is cleaned up.
  for (auto& [id, t] : impl_->transfers) impl_->Release(*t);
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

HttpRequestId CurlHttp::Send(const HttpRequest& request, Callback done) {
  auto t = std::make_unique<Transfer>();
  t->id = impl_->nextId++;
  t->cap = impl_->options.maxBodyBytes;
  t->done = std::move(done);
  t->easy = curl_easy_init();
  if (!impl_->multi || !t->easy) {
    impl_->FailAtOnce(*t, "the web client could not start");
  } else if (!impl_->Configure(*t, request)) {
    impl_->FailAtOnce(*t, "the web client refused the request");
  } else if (curl_multi_add_handle(impl_->multi, t->easy) != CURLM_OK) {
    // The handle never joined the multi, so it is cleaned up and nulled here; Release then has
    // only the headers left to free.
    curl_easy_cleanup(std::exchange(t->easy, nullptr));
    impl_->FailAtOnce(*t, "the web client could not start the transfer");
  }
  HttpRequestId id = t->id;
  impl_->transfers.emplace(id, std::move(t));
  return id;
}

// An unknown or already delivered id is ignored. A transfer that has finished but not been
// delivered can still be cancelled.
void CurlHttp::Cancel(HttpRequestId id) {
  auto it = impl_->transfers.find(id);
  if (it == impl_->transfers.end()) return;
  impl_->Release(*it->second);
  impl_->transfers.erase(it);
}

void CurlHttp::Poll() {
  if (impl_->transfers.empty() || !impl_->multi) return;
  // Waits for activity up to the set time, then performs once. A settling poll skips this because
  // its loop below does its own waiting.
  if (impl_->options.waitMilliseconds > 0 && !impl_->options.settleEachPoll)
    curl_multi_poll(impl_->multi, nullptr, 0, impl_->options.waitMilliseconds, nullptr);
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  // Settling: every transfer runs on until curl ends it (each has its own timeout), so this ends.
  while (impl_->options.settleEachPoll && running > 0) {
    curl_multi_poll(impl_->multi, nullptr, 0, kSettleWaitMilliseconds, nullptr);
    curl_multi_perform(impl_->multi, &running);
  }
  // Results are collected for all finished transfers before any callback runs, so no callback can
  // disturb the reading of curl's messages.
  impl_->CollectFinished();
  impl_->Deliver();
}

// Also counts transfers that have finished or failed but whose callbacks have not yet been
// reached.
size_t CurlHttp::InFlight() const { return impl_->transfers.size(); }

}  // namespace zelvuna
