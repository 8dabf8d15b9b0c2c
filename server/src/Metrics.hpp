#pragma once
// The server's counters in the Prometheus text format: requests by route, method and status,
// latency histograms by route, sign-ins, lockouts, rate-limit refusals, database errors and open
// connections. Recorded from every worker at once.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "HttpServer.hpp"

namespace zelvuna::server {

class Metrics {
 public:
  // Upper bounds of the latency buckets, in seconds.
  static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                      0.1,   0.25,   0.5,   1,    2.5,   10};
  void Record(const Exchange& exchange);
  // The whole exposition; the transport's own figures are read as it stands.
  std::string Text(const HttpServer& http) const;

 private:
  struct Histogram {
    std::array<uint64_t, kBuckets.size()> counts{};  // not cumulative; summed when written
    uint64_t count = 0;
    double sum = 0;
  };

  mutable std::mutex mutex_;
  std::map<std::tuple<std::string, std::string, int>, uint64_t> requests_;  // route, method, status
  std::map<std::string, Histogram> latency_;
  std::map<std::string, uint64_t> signIns_;  // by result
  uint64_t lockoutRefusals_ = 0;
  uint64_t rateLimitRefusals_ = 0;
};

}  // namespace zelvuna::server
