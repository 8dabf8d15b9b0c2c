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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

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

size_t Cores() { return std::max<size_t>(1, std::thread::hardware_concurrency()); }

// Enough workers that every write waiting for its batch's commit still leaves some to read with.
size_t Workers(const HttpLimits& limits) {
  return limits.workers > 0 ? limits.workers : std::clamp<size_t>(8 * Cores(), 32, 256);
}

// One loop keeps about one core busy at 20,000 to 30,000 small exchanges a second (most of it the
// kernel's sending and waking); a loop for every four cores leaves the rest to the handlers.
size_t Loops(const HttpLimits& limits) {
  return limits.loops > 0 ? limits.loops : std::clamp<size_t>(Cores() / 4, 1, 4);
}

}  // namespace

class HttpServer::Loop {
 public:
  Loop(HttpServer& server, bool listens) : server_(server), limits_(server.limits_), listens_(listens) {}
  ~Loop();
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  bool Open(std::string& error);
  // Serves until the server stops and this loop's requests in flight are answered (or the drain
  // deadline passes).
  void Run();
  // Once no worker runs any more: writes the answers still to go out and closes every connection.
  void Finish();
  // From the accepting loop's thread: a connection for this loop to serve.
  void Adopt(int fd, std::string peer, int peerPort, bool counted);
  void Wake();
  void ResumeAccepting();

 private:
  enum class Phase { Idle, Head, Body, Handling, Writing, Closing };
  struct Connection {
    int fd = -1;
    std::string peer;
    int peerPort = 0;
    bool counted = false;  // towards the per-address cap
    Phase phase = Phase::Idle;
    std::chrono::steady_clock::time_point deadline;
    std::string in;
    bool stalled = false;  // stopped reading at the buffer's cap; more may wait in the socket
    std::string out;
    size_t sent = 0;
    std::unique_ptr<httplib::Request> req;
    size_t bodyBytes = 0;
    bool keepAlive = true;
    bool closeAfterWrite = false;
  };
  struct Completion {
    uint64_t id;
    std::string bytes;
    bool keepAlive;
  };
  struct Arrival {
    int fd;
    std::string peer;
    int peerPort;
    bool counted;
  };

  void Accept();
  void Add(Arrival arrival);
  void TakeWaiting();
  void OnEvent(uint64_t id, uint32_t events);
  void Read(uint64_t id, Connection& c);
  void Advance(uint64_t id, Connection& c);
  void Dispatch(uint64_t id, Connection& c);
  void Handle(uint64_t id, httplib::Request& req, bool keepAlive, std::chrono::steady_clock::time_point received);
  void Refuse(uint64_t id, Connection& c, int status, std::string_view reason);
  void Write(uint64_t id, Connection& c);
  void Finished(uint64_t id, Connection& c);
  void Linger(uint64_t id, Connection& c);
  void Close(uint64_t id);
  void Sweep();
  void BeginDrain();
  bool Busy() const;
  void PauseAccepting();

  HttpServer& server_;
  const HttpLimits& limits_;
  const bool listens_;
  int epollFd_ = -1;
  int wakeFd_ = -1;
  bool accepting_ = false;
  std::chrono::steady_clock::time_point resumeAt_;
  size_t nextLoop_ = 0;
  uint64_t nextId_ = 16;
  std::unordered_map<uint64_t, Connection> connections_;
  // Filled by the workers (answers) and the accepting loop (connections); the first to find both
  // empty wakes the loop, so a busy loop is not woken once per answer.
  std::mutex waitingMutex_;
  std::vector<Completion> completions_;
  std::vector<Arrival> arrivals_;
  bool draining_ = false;
  std::chrono::steady_clock::time_point drainUntil_;
};

HttpServer::HttpServer(const Router& router, HttpLimits limits) : router_(router), limits_(limits) {}

HttpServer::~HttpServer() {
  if (pool_) pool_->Shutdown();
  loops_.clear();
  if (listenFd_ >= 0) close(listenFd_);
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
  for (size_t i = 0; i < Loops(limits_); ++i) {
    loops_.push_back(std::make_unique<Loop>(*this, i == 0));
    if (!loops_.back()->Open(error)) {
      loops_.clear();
      return false;
    }
  }
  loops_.front()->ResumeAccepting();
  return true;
}

void HttpServer::Stop() {
  stopRequested_.store(true);
  // The loops also look at the flag on every tick.
  for (const auto& loop : loops_) loop->Wake();
}

void HttpServer::Run() {
  if (loops_.empty()) return;
  pool_ = std::make_unique<WorkerPool>(Workers(limits_), limits_.maxQueued);
  running_.store(true);
  std::vector<std::thread> others;
  for (size_t i = 1; i < loops_.size(); ++i) others.emplace_back([loop = loops_[i].get()] { loop->Run(); });
  loops_.front()->Run();
  for (std::thread& thread : others) thread.join();
  pool_->Shutdown();
  for (const auto& loop : loops_) loop->Finish();
  running_.store(false);
}

bool HttpServer::Admit(const std::string& peer) {
  std::lock_guard lock(perAddressMutex_);
  size_t& count = perAddress_[peer];
  if (count >= limits_.connectionsPerAddress) {
    if (count == 0) perAddress_.erase(peer);
    return false;
  }
  ++count;
  return true;
}

void HttpServer::Release(const std::string& peer) {
  std::lock_guard lock(perAddressMutex_);
  auto count = perAddress_.find(peer);
  if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
}

HttpServer::Loop::~Loop() {
  for (auto& [id, c] : connections_) close(c.fd);
  for (const Arrival& arrival : arrivals_) close(arrival.fd);
  if (wakeFd_ >= 0) close(wakeFd_);
  if (epollFd_ >= 0) close(epollFd_);
}

bool HttpServer::Loop::Open(std::string& error) {
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event wake{EPOLLIN, {.u64 = kWakeId}};
  if (epollFd_ < 0 || wakeFd_ < 0 || epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wake) != 0) {
    error = "cannot start the event loop: " + Errno();
    return false;
  }
  return true;
}

void HttpServer::Loop::Wake() {
  const uint64_t one = 1;
  (void)!write(wakeFd_, &one, sizeof(one));
}

void HttpServer::Loop::Run() {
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
        (void)!read(wakeFd_, &ignored, sizeof(ignored));
        TakeWaiting();
      } else {
        OnEvent(id, events[i].events);
      }
    }
    if (server_.stopRequested_.load() && !draining_) BeginDrain();
    if (Clock::now() - lastSweep >= std::chrono::milliseconds(kTickMs)) {
      lastSweep = Clock::now();
      Sweep();
    }
    if (draining_ && (!Busy() || Clock::now() >= drainUntil_)) break;
  }
}

void HttpServer::Loop::Finish() {
  TakeWaiting();
  std::vector<uint64_t> ids;
  for (const auto& [id, c] : connections_) ids.push_back(id);
  for (const uint64_t id : ids) Close(id);
}

void HttpServer::Loop::Accept() {
  for (;;) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int fd =
        accept4(server_.listenFd_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        ServerLog::Error("http: out of descriptors; accepting pauses");
        PauseAccepting();
      }
      return;
    }
    Arrival arrival{fd, "", 0, false};
    arrival.peer = PeerText(address, arrival.peerPort);
    arrival.counted = !server_.exempt_ || !server_.exempt_(arrival.peer);
    if (arrival.counted && !server_.Admit(arrival.peer)) {
      server_.refused_.fetch_add(1);
      close(fd);
      continue;
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    server_.open_.fetch_add(1);
    Loop& to = *server_.loops_[nextLoop_++ % server_.loops_.size()];
    if (&to == this) {
      Add(std::move(arrival));
    } else {
      to.Adopt(arrival.fd, std::move(arrival.peer), arrival.peerPort, arrival.counted);
    }
  }
}

void HttpServer::Loop::Adopt(int fd, std::string peer, int peerPort, bool counted) {
  bool first = false;
  {
    std::lock_guard lock(waitingMutex_);
    first = completions_.empty() && arrivals_.empty();
    arrivals_.push_back(Arrival{fd, std::move(peer), peerPort, counted});
  }
  if (first) Wake();
}

// Watched edge-triggered for the connection's whole life, so that no request costs a change of the
// watch: every event is read or written until the socket has no more for now.
void HttpServer::Loop::Add(Arrival arrival) {
  Connection c;
  c.fd = arrival.fd;
  c.peer = std::move(arrival.peer);
  c.peerPort = arrival.peerPort;
  c.counted = arrival.counted;
  c.deadline = Clock::now() + limits_.idle;
  const uint64_t id = nextId_++;
  epoll_event event{EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET, {.u64 = id}};
  epoll_ctl(epollFd_, EPOLL_CTL_ADD, c.fd, &event);
  connections_.emplace(id, std::move(c));
}

void HttpServer::Loop::TakeWaiting() {
  std::vector<Completion> done;
  std::vector<Arrival> arrived;
  {
    std::lock_guard lock(waitingMutex_);
    done.swap(completions_);
    arrived.swap(arrivals_);
  }
  for (Arrival& arrival : arrived) Add(std::move(arrival));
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

void HttpServer::Loop::OnEvent(uint64_t id, uint32_t events) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
    Read(id, found->second);
    found = connections_.find(id);
    if (found == connections_.end()) return;
  }
  if (found->second.phase == Phase::Writing && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) Write(id, found->second);
}

// Reads what the socket holds (up to the buffer's cap). A request is started only between answers;
// what comes while one is handled or written waits in the buffer, and a client that leaves meanwhile
// is answered (if it still can be) and closed.
void HttpServer::Loop::Read(uint64_t id, Connection& c) {
  const size_t cap = limits_.head.maxHeadBytes + limits_.maxBodyBytes + kReadChunk;
  bool ended = false;
  c.stalled = false;
  char chunk[kReadChunk];
  for (;;) {
    if (c.in.size() >= cap) {
      c.stalled = true;
      break;
    }
    const ssize_t got = recv(c.fd, chunk, sizeof(chunk), 0);
    if (got > 0) {
      if (c.phase != Phase::Closing) c.in.append(chunk, static_cast<size_t>(got));
      // A short read took all there was: the next bytes raise an event of their own.
      if (static_cast<size_t>(got) < sizeof(chunk)) break;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  if (c.phase == Phase::Closing) {
    if (ended) Close(id);
    return;
  }
  if (c.phase == Phase::Handling || c.phase == Phase::Writing) {
    if (ended) c.keepAlive = false;
    return;
  }
  Advance(id, c);
  auto still = connections_.find(id);
  if (!ended || still == connections_.end()) return;
  if (still->second.phase == Phase::Handling || still->second.phase == Phase::Writing) {
    still->second.keepAlive = false;
  } else {
    Close(id);
  }
}

void HttpServer::Loop::Advance(uint64_t id, Connection& c) {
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

void HttpServer::Loop::Dispatch(uint64_t id, Connection& c) {
  c.phase = Phase::Handling;
  c.req->remote_addr = c.peer;
  c.req->remote_port = c.peerPort;
  auto req = std::shared_ptr<httplib::Request>(std::move(c.req));
  const bool keepAlive = c.keepAlive;
  const auto received = Clock::now();
  if (!server_.pool_->Post([this, id, req, keepAlive, received] { Handle(id, *req, keepAlive, received); })) {
    c.phase = Phase::Body;
    Refuse(id, c, 503, "The server is busy; try again");
  }
}

void HttpServer::Loop::Handle(uint64_t id, httplib::Request& req, bool keepAlive, Clock::time_point received) {
  httplib::Response res;
  const std::string route = server_.router_.Dispatch(req, res);
  const double seconds = std::chrono::duration<double>(Clock::now() - received).count();
  for (const Observer& observer : server_.observers_) observer(Exchange{req, res, route, seconds});
  keepAlive = keepAlive && !server_.stopRequested_.load();
  Completion done{id, HttpMessage::Serialise(req, res, keepAlive), keepAlive};
  bool first = false;
  {
    std::lock_guard lock(waitingMutex_);
    first = completions_.empty() && arrivals_.empty();
    completions_.push_back(std::move(done));
  }
  if (first) Wake();
}

void HttpServer::Loop::Refuse(uint64_t id, Connection& c, int status, std::string_view reason) {
  c.out = HttpMessage::Refusal(status, reason);
  c.sent = 0;
  c.closeAfterWrite = true;
  c.phase = Phase::Writing;
  c.deadline = Clock::now() + limits_.writeDeadline;
  Write(id, c);
}

void HttpServer::Loop::Write(uint64_t id, Connection& c) {
  while (c.sent < c.out.size()) {
    const ssize_t put = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (put > 0) {
      c.sent += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    // A full socket raises an event when it takes more.
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    return Close(id);
  }
  Finished(id, c);
}

void HttpServer::Loop::Finished(uint64_t id, Connection& c) {
  c.out.clear();
  if (c.closeAfterWrite || draining_) return Linger(id, c);
  c.phase = Phase::Idle;
  c.deadline = Clock::now() + limits_.idle;
  // A pipelined request may be waiting in the buffer already, and more of it in the socket.
  if (c.stalled) return Read(id, c);
  Advance(id, c);
}

void HttpServer::Loop::Linger(uint64_t id, Connection& c) {
  shutdown(c.fd, SHUT_WR);
  c.phase = Phase::Closing;
  c.in.clear();
  c.deadline = Clock::now() + kLinger;
  // What arrived meanwhile is dropped; the end of it raises an event.
  Read(id, c);
}

void HttpServer::Loop::Close(uint64_t id) {
  auto found = connections_.find(id);
  if (found == connections_.end()) return;
  Connection& c = found->second;
  if (c.counted) server_.Release(c.peer);
  // Counted out before the peer can see the close.
  server_.open_.fetch_sub(1);
  close(c.fd);
  connections_.erase(found);
}

void HttpServer::Loop::Sweep() {
  const auto now = Clock::now();
  if (listens_ && !accepting_ && !draining_ && now >= resumeAt_) ResumeAccepting();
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

void HttpServer::Loop::BeginDrain() {
  draining_ = true;
  drainUntil_ = Clock::now() + limits_.drainDeadline;
  if (listens_) {
    PauseAccepting();
    close(server_.listenFd_);
    server_.listenFd_ = -1;
  }
  TakeWaiting();
  std::vector<uint64_t> idle;
  for (const auto& [id, c] : connections_) {
    if (c.phase == Phase::Idle || c.phase == Phase::Head || c.phase == Phase::Closing) idle.push_back(id);
  }
  for (const uint64_t id : idle) Close(id);
}

bool HttpServer::Loop::Busy() const {
  for (const auto& [id, c] : connections_) {
    if (c.phase == Phase::Handling || c.phase == Phase::Writing || c.phase == Phase::Body) return true;
  }
  return false;
}

void HttpServer::Loop::PauseAccepting() {
  if (!accepting_ || server_.listenFd_ < 0) return;
  epoll_event event{};
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, server_.listenFd_, &event);
  accepting_ = false;
  resumeAt_ = Clock::now() + kAcceptPause;
}

void HttpServer::Loop::ResumeAccepting() {
  if (accepting_ || server_.listenFd_ < 0) return;
  epoll_event event{EPOLLIN, {.u64 = kListenId}};
  accepting_ = epoll_ctl(epollFd_, EPOLL_CTL_ADD, server_.listenFd_, &event) == 0;
}

}  // namespace zelvuna::server
