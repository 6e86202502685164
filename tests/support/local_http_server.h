// A local HTTP server for the network tests, on 127.0.0.1 and a free port. Each path answers
// as the test says: a status, headers and body, after a delay, or (SilentPort) not at all.
// The server keeps what each request brought.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace dz::test {

struct Answer {
  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};
  std::vector<std::pair<std::string, std::string>> headers{};  // added to the answer
};

// What a request brought: its body, its User-Agent and the client's port (the same port
// for two requests means the same connection).
struct ReceivedRequest {
  std::string body;
  std::string userAgent;
  int clientPort = 0;
};

class LocalHttpServer {
 public:
  LocalHttpServer() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalHttpServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Every request to `path` (GET or POST) gets the next answer of the list; the last one
  // repeats. The bodies of the requests are kept.
  void Serve(const std::string& path, std::vector<Answer> answers) {
    auto handler = [this, path, answers](const httplib::Request& request, httplib::Response& response) {
      size_t index = 0;
      {
        std::lock_guard lock(mutex_);
        index = std::min(hits_[path]++, answers.size() - 1);
        bodies_.push_back(request.body);
        received_.push_back({request.body, request.get_header_value("User-Agent"), request.remote_port});
      }
      const Answer& answer = answers[index];
      for (auto waited = std::chrono::milliseconds(0); waited < answer.delay && !stopping_;
           waited += std::chrono::milliseconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      response.status = answer.status;
      for (const auto& [name, value] : answer.headers) response.set_header(name, value);
      response.set_content(answer.body, "text/plain");
    };
    server_.Get(path, handler);
    server_.Post(path, handler);
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }
  size_t Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }
  std::vector<std::string> Bodies() {
    std::lock_guard lock(mutex_);
    return bodies_;
  }
  std::vector<ReceivedRequest> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, size_t> hits_;
  std::vector<std::string> bodies_;
  std::vector<ReceivedRequest> received_;
};

// A port that accepts connections (the kernel's backlog does) and never answers.
class SilentPort {
 public:
  SilentPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(fd_, 16);
    socklen_t length = sizeof(address);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() { close(fd_); }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Steps frames of 1/60 s until `done` holds, sleeping a little between them so that worker
// threads get their answers in; gives up after `limit` of wall time (a safety net, not a
// measurement). Returns whether `done` held.
template <class EngineT>
bool StepUntil(EngineT& engine, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds(15000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine.Step(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace dz::test
