// What destroying an HTTP task that still waits for its answer costs the frame that does it:
// the country lookup and the remote values end this way when their scene or service goes.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/main_thread_queue.h"
#include "platform/net/http_client.h"

namespace dz {
namespace {

// A port on 127.0.0.1 that takes connections and never answers.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(fd_, 64);
    socklen_t length = sizeof(address);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/never";
  }
  ~SilentListener() { ::close(fd_); }
  const std::string& Url() const { return url_; }

 private:
  int fd_ = -1;
  std::string url_;
};

void BM_DestroyWaitingHttpTask(benchmark::State& state) {
  SilentListener silent;
  for (auto _ : state) {
    state.PauseTiming();
    HttpRequest request;
    request.url = silent.Url();
    request.connectTimeoutMs = 60000;
    request.totalTimeoutMs = 60000;
    std::unique_ptr<HttpTask> task = HttpTask::Start(request, [](const HttpResponse&) {});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // sent, waiting for the answer
    state.ResumeTiming();
    task.reset();
  }
  MainThreadQueue::Drain();
}
BENCHMARK(BM_DestroyWaitingHttpTask)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace dz
