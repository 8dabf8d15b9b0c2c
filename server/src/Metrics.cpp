/*
 * Counts answered requests as they happen and prints the totals as Prometheus text on demand.
 * Record updates the counters in memory and Text reads them, both under one mutex, so a page never
 * shows a request half counted. Lockouts and database errors come from the server log's tallies
 * and the connection figures from the HTTP server, so those are not tied to the same instant.
 */
#include "Metrics.hpp"

#include <sstream>

#include "ServerLog.hpp"

namespace zelvuna::server {

namespace {

// The rate limits answer with this message; a locked sign-in answers 429 with another.
constexpr std::string_view kRateLimited = "Too many requests";

// The method as a label: any other word a client sends counts as "other", so that no client can
// make series without end.
std::string MethodLabel(const std::string& method) {
  // The comparison is exact, so "get" in small letters also counts as "other".
  for (const char* known : {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
    if (method == known) return method;
  }
  return "other";
}

// Goes out once for each metric name, ahead of its samples, as the text format expects.
void Family(std::ostringstream& out, const char* name, const char* type, const char* help) {
  out << "# HELP " << name << " " << help << "\n# TYPE " << name << " " << type << "\n";
}

}  // namespace

void Metrics::Record(const Exchange& exchange) {
  const int status = exchange.res.status;
  std::lock_guard lock(mutex_);
  ++requests_[{exchange.route, MethodLabel(exchange.req.method), status}];
  Histogram& histogram = latency_[exchange.route];
  // Only the first bucket that fits is raised; Text adds the buckets up later. A time above the
  // last bound raises none of them and shows only in the total count, and so in "+Inf".
  for (size_t i = 0; i < kBuckets.size(); ++i) {
    if (exchange.seconds <= kBuckets[i]) {
      ++histogram.counts[i];
      break;
    }
  }
  ++histogram.count;
  histogram.sum += exchange.seconds;
  // Both kinds of refusal carry status 429, so the body text is what tells them apart: a change to
  // the rate limiter's message must be made in kRateLimited too, or its refusals will count as
  // lockouts.
  if (status == 429) {
    const bool limited = exchange.res.body.find(kRateLimited) != std::string::npos;
    ++(limited ? rateLimitRefusals_ : lockoutRefusals_);
  }
  if (exchange.route == "/v1/signin") {
    // The order of the tests matters: 429 is picked out before the test for below 500, which would
    // otherwise take it as "refused".
    ++signIns_[status == 200 ? "ok" : status == 429 ? "locked" : status < 500 ? "refused" : "failed"];
  }
}

std::string Metrics::Text(const HttpServer& http) const {
  std::ostringstream out;
  const ServerLog::Tally tally = ServerLog::Tallies();
  std::lock_guard lock(mutex_);
  Family(out, "zelvuna_http_requests_total", "counter", "Requests answered, by route, method and status.");
  for (const auto& [key, count] : requests_) {
    const auto& [route, method, status] = key;
    out << "zelvuna_http_requests_total{route=\"" << route << "\",method=\"" << method << "\",status=\"" << status
        << "\"} " << count << "\n";
  }
  Family(out, "zelvuna_http_request_duration_seconds", "histogram", "Time from a complete request to its answer.");
  for (const auto& [route, histogram] : latency_) {
    // The format wants each bucket to include all smaller ones. Stored counts of 2 and 3 with a
    // total of 6 print as 2, 5 and, for "+Inf", 6: one request was slower than the last bound.
    uint64_t cumulative = 0;
    for (size_t i = 0; i < kBuckets.size(); ++i) {
      cumulative += histogram.counts[i];
      out << "zelvuna_http_request_duration_seconds_bucket{route=\"" << route << "\",le=\"" << kBuckets[i] << "\"} "
          << cumulative << "\n";
    }
    out << "zelvuna_http_request_duration_seconds_bucket{route=\"" << route << "\",le=\"+Inf\"} " << histogram.count
        << "\n";
    out << "zelvuna_http_request_duration_seconds_sum{route=\"" << route << "\"} " << histogram.sum << "\n";
    out << "zelvuna_http_request_duration_seconds_count{route=\"" << route << "\"} " << histogram.count << "\n";
  }
  Family(out, "zelvuna_signins_total", "counter", "E-mail sign-ins by result (ok, refused, locked, failed).");
  for (const auto& [result, count] : signIns_)
    out << "zelvuna_signins_total{result=\"" << result << "\"} " << count << "\n";
  Family(out, "zelvuna_lockouts_total", "counter", "Accounts or addresses locked after repeated failed sign-ins.");
  out << "zelvuna_lockouts_total " << tally.lockouts << "\n";
  Family(out, "zelvuna_lockout_refusals_total", "counter", "Requests refused because of a lockout.");
  out << "zelvuna_lockout_refusals_total " << lockoutRefusals_ << "\n";
  Family(out, "zelvuna_rate_limit_refusals_total", "counter", "Requests refused by a rate limit.");
  out << "zelvuna_rate_limit_refusals_total " << rateLimitRefusals_ << "\n";
  Family(out, "zelvuna_database_errors_total", "counter", "Failed database operations.");
  out << "zelvuna_database_errors_total " << tally.storageErrors << "\n";
  Family(out, "zelvuna_open_connections", "gauge", "Client connections open now.");
  out << "zelvuna_open_connections " << http.OpenConnections() << "\n";
  Family(out, "zelvuna_refused_connections_total", "counter", "Connections closed at once: over the per-address cap.");
  out << "zelvuna_refused_connections_total " << http.RefusedConnections() << "\n";
  return out.str();
}

}  // namespace zelvuna::server
