#include "HttpServer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "ClientAddress.hpp"
#include "ServerLog.hpp"

namespace zelvuna::server {

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t kListenId = 1;
constexpr uint64_t kWakeId = 2;
constexpr int kMaxEvents = 256;
constexpr int kTickMs = 50;
constexpr size_t kReadChunk = 16 * 1024;
// After an answer that closes the connection, what the client still sends is read and dropped for
// this long, so that closing with unread bytes does not reset the answer away.
constexpr std::chrono::milliseconds kLinger{1000};
// When the process runs out of descriptors, accepting pauses this long instead of spinning.
constexpr std::chrono::milliseconds kAcceptPause{100};
constexpr const char* kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// The system's largest listen backlog (the kernel caps a larger one to it anyway).
int ListenBacklog() {
  std::ifstream in("/proc/sys/net/core/somaxconn");
  int value = 0;
  return in >> value && value > 0 ? value : SOMAXCONN;
}

std::string PeerText(const sockaddr_storage& address, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
    port = ntohs(v6.sin6_port);
  }
  return ClientAddress::Canonical(text).value_or(text);
}

std::string Errno() { return std::strerror(errno); }

}  // namespace

HttpServer::HttpServer(const Router& router, HttpLimits limits) : router_(router), limits_(limits) {}

HttpServer::~HttpServer() {
  if (pool_) pool_->Shutdown();
  for (auto& [id, c] : connections_) close(c.fd);
  if (listenFd_ >= 0) close(listenFd_);
  if (wakeFd_ >= 0) close(wakeFd_);
  if (epollFd_ >= 0) close(epollFd_);
}

void HttpServer::RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) ServerLog::Error("http: the open-file limit stays as it is");
  }
}

bool HttpServer::Bind(const std::string& host, int port, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const std::string name = host.size() > 2 && host.front() == '[' ? host.substr(1, host.size() - 2) : host;
  if (const int code = getaddrinfo(name.c_str(), service.c_str(), &hints, &found); code != 0) {
    error = std::string("cannot resolve ") + host + ": " + gai_strerror(code);
    return false;
  }
  for (const addrinfo* a = found; a != nullptr && listenFd_ < 0; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    const int yes = 1;
    if (fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) == 0 &&
        bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, ListenBacklog()) == 0) {
      listenFd_ = fd;
    } else {
      error = "cannot listen on " + host + ":" + service + ": " + Errno();
      if (fd >= 0) close(fd);
    }
  }
  freeaddrinfo(found);
  if (listenFd_ < 0) return false;
  sockaddr_storage bound{};
  socklen_t length = sizeof(bound);
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
  PeerText(bound, port_);
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event wake{EPOLLIN, {.u64 = kWakeId}};
  if (epollFd_ < 0 || wakeFd_ < 0 || epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wake) != 0) {
    error = "cannot start the event loop: " + Errno();
    return false;
  }
  ResumeAccepting();
  return true;
}

void HttpServer::Stop() {
  stopRequested_.store(true);
  const uint64_t one = 1;
  if (wakeFd_ >= 0 && write(wakeFd_, &one, sizeof(one)) < 0) {
    // The loop also looks at the flag on every tick.
  }
}

void HttpServer::Run() {
  if (epollFd_ < 0) return;
  pool_ = std::make_unique<WorkerPool>(limits_.workers, limits_.maxQueued);
  running_.store(true);
  epoll_event events[kMaxEvents];
  auto lastSweep = Clock::now();
  for (;;) {
    const int count = epoll_wait(epollFd_, events, kMaxEvents, kTickMs);
    for (int i = 0; i < count; ++i) {
      const uint64_t id = events[i].data.u64;
      if (id == kListenId) {
        Accept();
      } else if (id == kWakeId) {
        uint64_t ignored = 0;
        while (read(wakeFd_, &ignored, sizeof(ignored)) > 0) {
        }
        TakeCompletions();
      } else {
        OnEvent(id, events[i].events);
      }
    }
    if (stopRequested_.load() && !draining_) BeginDrain();
    if (Clock::now() - lastSweep >= std::chrono::milliseconds(kTickMs)) {
      lastSweep = Clock::now();
      Sweep();
    }
    if (draining_ && (!Busy() || Clock::now() >= drainUntil_)) break;
  }
  pool_->Shutdown();
  TakeCompletions();
  std::vector<uint64_t> ids;
  for (const auto& [id, c] : connections_) ids.push_back(id);
  for (const uint64_t id : ids) Close(id);
  running_.store(false);
}

void HttpServer::Accept() {
  for (;;) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        ServerLog::Error("http: out of descriptors; accepting pauses");
        PauseAccepting();
      }
      return;
    }
    Connection c;
    c.fd = fd;
    c.peer = PeerText(address, c.peerPort);
    c.counted = !exempt_ || !exempt_(c.peer);
    if (c.counted && perAddress_[c.peer] >= limits_.connectionsPerAddress) {
      refused_.fetch_add(1);
      close(fd);
      continue;
    }
    if (c.counted) ++perAddress_[c.peer];
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    c.deadline = Clock::now() + limits_.idle;
    const uint64_t id = nextId_++;
    epoll_event event{EPOLLIN | EPOLLRDHUP, {.u64 = id}};
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
    connections_.emplace(id, std::move(c));
    open_.fetch_add(1);
  }
}

void HttpServer::OnEvent(uint64_t id, uint32_t events) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  Connection& c = found->second;
  if (c.phase == Phase::Handling) return;  // not watched meanwhile; a late event of before
  if (c.phase == Phase::Writing) {
    if (events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) Write(id, c);
    return;
  }
  if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) Read(id, c);
}

void HttpServer::Read(uint64_t id, Connection& c) {
  const size_t cap = limits_.head.maxHeadBytes + limits_.maxBodyBytes + kReadChunk;
  bool ended = false;
  char chunk[kReadChunk];
  while (c.in.size() < cap) {
    const ssize_t got = recv(c.fd, chunk, sizeof(chunk), 0);
    if (got > 0) {
      if (c.phase != Phase::Closing) c.in.append(chunk, static_cast<size_t>(got));
      continue;
    }
    ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    break;
  }
  if (c.phase == Phase::Closing) {
    if (ended) Close(id);
    return;
  }
  Advance(id, c);
  auto still = connections_.find(id);
  if (ended && still != connections_.end() && still->second.phase != Phase::Handling &&
      still->second.phase != Phase::Writing) {
    Close(id);
  } else if (ended && still != connections_.end()) {
    still->second.keepAlive = false;
  }
}

void HttpServer::Advance(uint64_t id, Connection& c) {
  if (c.phase == Phase::Idle || c.phase == Phase::Head) {
    if (c.in.empty()) return;
    if (c.phase == Phase::Idle) {
      c.phase = Phase::Head;
      c.deadline = Clock::now() + limits_.headDeadline;
    }
    const size_t end = HttpMessage::HeadEnd(c.in);
    if (end == std::string::npos) {
      if (c.in.size() > limits_.head.maxHeadBytes) Refuse(id, c, 431, "Request headers too large");
      return;
    }
    c.req = std::make_unique<httplib::Request>();
    const RequestHead head = HttpMessage::ParseHead(std::string_view(c.in).substr(0, end), limits_.head, *c.req);
    if (head.error != 0) return Refuse(id, c, head.error, head.reason);
    if (head.contentLength > limits_.maxBodyBytes) return Refuse(id, c, 413, "Payload too large");
    c.in.erase(0, end);
    c.bodyBytes = head.contentLength;
    c.keepAlive = head.keepAlive;
    c.phase = Phase::Body;
    c.deadline = Clock::now() + limits_.bodyDeadline;
    if (head.expectsContinue && c.in.size() < c.bodyBytes) {
      // Small enough for any socket buffer; a client that misses it sends the body after a pause.
      (void)!send(c.fd, kContinue, std::strlen(kContinue), MSG_NOSIGNAL);
    }
  }
  if (c.phase == Phase::Body && c.in.size() >= c.bodyBytes) {
    c.req->body = c.in.substr(0, c.bodyBytes);
    c.in.erase(0, c.bodyBytes);
    Dispatch(id, c);
  }
}

void HttpServer::Dispatch(uint64_t id, Connection& c) {
  c.phase = Phase::Handling;
  // Unwatched while the handler runs: a client that left is found out when its answer is written.
  Watch(c, id, 0);
  c.req->remote_addr = c.peer;
  c.req->remote_port = c.peerPort;
  auto req = std::shared_ptr<httplib::Request>(std::move(c.req));
  const bool keepAlive = c.keepAlive;
  const auto received = Clock::now();
  if (!pool_->Post([this, id, req, keepAlive, received] { Handle(id, *req, keepAlive, received); })) {
    c.phase = Phase::Body;
    Refuse(id, c, 503, "The server is busy; try again");
  }
}

void HttpServer::Handle(uint64_t id, httplib::Request& req, bool keepAlive, Clock::time_point received) {
  httplib::Response res;
  const std::string route = router_.Dispatch(req, res);
  const double seconds = std::chrono::duration<double>(Clock::now() - received).count();
  for (const Observer& observer : observers_) observer(Exchange{req, res, route, seconds});
  keepAlive = keepAlive && !stopRequested_.load();
  Completion done{id, HttpMessage::Serialise(req, res, keepAlive), keepAlive};
  {
    std::lock_guard lock(completionsMutex_);
    completions_.push_back(std::move(done));
  }
  const uint64_t one = 1;
  (void)!write(wakeFd_, &one, sizeof(one));
}

void HttpServer::TakeCompletions() {
  std::vector<Completion> done;
  {
    std::lock_guard lock(completionsMutex_);
    done.swap(completions_);
  }
  for (Completion& completion : done) {
    auto found = connections_.find(completion.id);
    if (found == connections_.end()) continue;
    Connection& c = found->second;
    c.out = std::move(completion.bytes);
    c.sent = 0;
    c.closeAfterWrite = !completion.keepAlive || !c.keepAlive;
    c.phase = Phase::Writing;
    c.deadline = Clock::now() + limits_.writeDeadline;
    Write(completion.id, c);
  }
}

void HttpServer::Refuse(uint64_t id, Connection& c, int status, std::string_view reason) {
  c.out = HttpMessage::Refusal(status, reason);
  c.sent = 0;
  c.closeAfterWrite = true;
  c.phase = Phase::Writing;
  c.deadline = Clock::now() + limits_.writeDeadline;
  Write(id, c);
}

void HttpServer::Write(uint64_t id, Connection& c) {
  while (c.sent < c.out.size()) {
    const ssize_t put = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (put > 0) {
      c.sent += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      Watch(c, id, EPOLLOUT);
      return;
    }
    return Close(id);
  }
  Finished(id, c);
}

void HttpServer::Finished(uint64_t id, Connection& c) {
  c.out.clear();
  if (c.closeAfterWrite || draining_) return Linger(id, c);
  c.phase = Phase::Idle;
  c.deadline = Clock::now() + limits_.idle;
  Watch(c, id, EPOLLIN | EPOLLRDHUP);
  // A pipelined request may be waiting in the buffer already.
  Advance(id, c);
}

void HttpServer::Linger(uint64_t id, Connection& c) {
  shutdown(c.fd, SHUT_WR);
  c.phase = Phase::Closing;
  c.in.clear();
  c.deadline = Clock::now() + kLinger;
  Watch(c, id, EPOLLIN | EPOLLRDHUP);
}

void HttpServer::Close(uint64_t id) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  Connection& c = found->second;
  if (c.counted) {
    auto count = perAddress_.find(c.peer);
    if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
  }
  // Counted out before the peer can see the close.
  open_.fetch_sub(1);
  close(c.fd);
  connections_.erase(found);
}

void HttpServer::Watch(Connection& c, uint64_t id, uint32_t events) {
  epoll_event event{events, {.u64 = id}};
  if (events == 0) {
    // A hung-up socket reports itself with no events asked for, so it leaves the set instead.
    if (c.watched) epoll_ctl(epollFd_, EPOLL_CTL_DEL, c.fd, &event);
    c.watched = false;
    return;
  }
  epoll_ctl(epollFd_, c.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &event);
  c.watched = true;
}

void HttpServer::Sweep() {
  const auto now = Clock::now();
  if (!accepting_ && !draining_ && now >= resumeAt_) ResumeAccepting();
  std::vector<uint64_t> late;
  for (const auto& [id, c] : connections_) {
    if (c.phase != Phase::Handling && now >= c.deadline) late.push_back(id);
  }
  for (const uint64_t id : late) {
    Connection& c = connections_.at(id);
    if (c.phase == Phase::Head || c.phase == Phase::Body) {
      // A client that is merely slow learns why; one that reads nothing is closed when the write fails.
      const std::string answer = HttpMessage::Refusal(408, "Request timeout");
      (void)!send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    Close(id);
  }
}

void HttpServer::BeginDrain() {
  draining_ = true;
  drainUntil_ = Clock::now() + limits_.drainDeadline;
  PauseAccepting();
  close(listenFd_);
  listenFd_ = -1;
  std::vector<uint64_t> idle;
  for (const auto& [id, c] : connections_) {
    if (c.phase == Phase::Idle || c.phase == Phase::Head || c.phase == Phase::Closing) idle.push_back(id);
  }
  for (const uint64_t id : idle) Close(id);
}

bool HttpServer::Busy() const {
  for (const auto& [id, c] : connections_) {
    if (c.phase == Phase::Handling || c.phase == Phase::Writing || c.phase == Phase::Body) return true;
  }
  return false;
}

void HttpServer::PauseAccepting() {
  if (!accepting_ || listenFd_ < 0) return;
  epoll_event event{};
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, &event);
  accepting_ = false;
  resumeAt_ = Clock::now() + kAcceptPause;
}

void HttpServer::ResumeAccepting() {
  if (accepting_ || listenFd_ < 0) return;
  epoll_event event{EPOLLIN, {.u64 = kListenId}};
  accepting_ = epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event) == 0;
}

}  // namespace zelvuna::server
