/*
 * Runs the HTTP client against small local servers and checks how requests end: with a body, an
 * error, a timeout or a cancellation. The same request type goes through three routes: a blocking
 * call, a connection kept for several requests, and a task that works in the background. A task's
 * answer reaches its callback only when the main thread queue is drained, so the task tests call
 * Drain themselves.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "platform/core/main_thread_queue.h"
#include "support/local_http_server.h"

namespace dz {
namespace {

using namespace std::chrono_literals;

HttpRequest Get(const std::string& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

TEST(HttpClientTest, EachKindOfAnswerEndsAsItShould) {
  test::LocalHttpServer server;
  server.Serve("/ok", {{200, "RU\n"}});
  server.Serve("/fail", {{500, "oops"}});
  // 300 KiB, well over the 64 KiB that the requests below accept.
  server.Serve("/huge", {{200, std::string(300 * 1024, 'x')}});
  server.Serve("/slow", {{200, "late", 3000ms}});
  server.Serve("/busy", {{503, "", 0ms, {{"Retry-After", "7"}}}});
  server.Serve("/busy-until", {{503, "", 0ms, {{"Retry-After", "Fri, 31 Dec 1999 23:59:59 GMT"}}}});
  test::SilentPort silent;
  struct Case {
    std::string url;
    bool ok;
    std::string body;
    // Searched for within the error, not compared with the whole of it.
    std::string error;  // a part of it
    bool timedOut;
    // Rows that leave this out expect no value at all, which is different from a wait of 0
    // seconds.
    std::optional<long> retryAfterSeconds = std::nullopt;
  };
  const Case cases[] = {
      {server.Url("/ok"), true, "RU\n", "", false},
      {server.Url("/fail"), false, "", "HTTP 500", false},
      {server.Url("/huge"), false, "", "answer larger than", false},
      {server.Url("/slow"), false, "", "", true},
      {silent.Url("/any"), false, "", "", true},
      {server.Url("/busy"), false, "", "HTTP 503", false, 7},
      {server.Url("/busy-until"), false, "", "HTTP 503", false},  // a date gone by: no wait
  };
  for (const Case& c : cases) {
    HttpRequest request;
    request.url = c.url;
    // Far shorter than the 3000 ms delay of "/slow", so that row must time out, and it also bounds
    // the wait on the silent port.
    request.totalTimeoutMs = 400;
    request.maxBodyBytes = 64 * 1024;
    const HttpResponse response = PerformHttp(request);
    EXPECT_EQ(response.ok, c.ok) << c.url << ": " << response.error;
    EXPECT_EQ(response.body, c.body) << c.url;
    EXPECT_NE(response.error.find(c.error), std::string::npos) << c.url << ": " << response.error;
    EXPECT_EQ(response.timedOut, c.timedOut) << c.url << ": " << response.error;
    EXPECT_EQ(response.retryAfterSeconds, c.retryAfterSeconds) << c.url;
  }
}

TEST(HttpClientTest, RequestsOnOneConnectionReuseIt) {
  test::LocalHttpServer server;
  server.Serve("/ok", {{200, "fine"}});
  HttpConnection connection;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(connection.Perform(Get(server.Url("/ok"))).ok);
  const std::vector<test::ReceivedRequest> received = server.Received();
  // Stops the test here if a request is lost, since the lines below index all three entries.
  ASSERT_EQ(received.size(), 3u);
  // A new connection would normally come from another local port, so equal ports show that the
  // first socket was used again.
  EXPECT_EQ(received[1].clientPort, received[0].clientPort);
  EXPECT_EQ(received[2].clientPort, received[0].clientPort);
}

// Destroying a task cancels its request, whatever the server does: the servers here never
// answer and the requests would wait a minute. What the destruction costs the frame is
// measured by bench/net_bench.cpp.
TEST(HttpClientTest, DestroyingATaskCancelsItsRequestAtOnce) {
  test::SilentPort silent;
  constexpr int kTasks = 5;
  std::vector<std::unique_ptr<HttpTask>> tasks;
  bool called = false;
  for (int i = 0; i < kTasks; ++i) {
    HttpRequest request = Get(silent.Url("/never"));
    request.connectTimeoutMs = 60000;
    request.totalTimeoutMs = 60000;
    tasks.push_back(HttpTask::Start(request, [&called](const HttpResponse&) { called = true; }));
  }
  std::this_thread::sleep_for(100ms);  // each request is sent and waits for its answer
  // Destroys all five tasks while their requests are still waiting. The drain after it would run
  // anything they had posted, so a late callback would show up in the flag.
  tasks.clear();
  MainThreadQueue::Drain();
  EXPECT_FALSE(called);
}

TEST(HttpClientTest, ACanceledRequestEndsAtOnceAndSaysSo) {
  test::SilentPort silent;
  HttpCancel cancel;
  // PerformHttp blocks this thread until the request ends, so the cancel has to come from another
  // one.
  std::thread canceler([&cancel] {
    std::this_thread::sleep_for(100ms);
    cancel.Cancel();
  });
  HttpRequest request = Get(silent.Url("/never"));
  request.totalTimeoutMs = 60000;
  const HttpResponse response = PerformHttp(request, &cancel);
  // The thread uses the local cancel object and must finish before that goes away; destroying a
  // std::thread that is still joinable ends the program.
  canceler.join();
  EXPECT_FALSE(response.ok);
  EXPECT_EQ(response.error, "canceled");
  EXPECT_FALSE(response.timedOut);
  // Nobody calls Cancel a second time: the object keeps its state, so a new request needs a fresh
  // one.
  EXPECT_EQ(PerformHttp(request, &cancel).error, "canceled");  // it stays canceled
}

TEST(HttpClientTest, ATaskAnswersOnTheDrainingThreadAndADestroyedOneNever) {
  test::LocalHttpServer server;
  server.Serve("/ok", {{200, "fine"}});
  std::string answered;
  // The task must be held while the loop below waits, because dropping it would cancel the
  // request.
  auto task = HttpTask::Start(Get(server.Url("/ok")),
                              [&answered](const HttpResponse& r) { answered = r.body; });
  // Bounds the loop, so that a lost answer fails the check below instead of hanging the test.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (answered.empty() && std::chrono::steady_clock::now() < end) {
    MainThreadQueue::Drain();  // only here does the answer reach the callback
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(answered, "fine");

  bool called = false;
  auto gone = HttpTask::Start(Get(server.Url("/ok")), [&called](const HttpResponse&) { called = true; });
  gone.reset();  // joins: whatever it posted finds the task gone
  MainThreadQueue::Drain();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace dz
