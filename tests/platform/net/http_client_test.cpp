/*
 * Runs HTTP requests against a local server, first as blocking calls and then as background tasks.
 * A blocking call returns its outcome in the response, whether success, error status, oversized
 * body or timeout. A task posts its answer to the main thread queue, and the callback runs when
 * that queue is drained.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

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
  // 300 KB against the limit of 64 KB set below.
  server.Serve("/huge", {{200, std::string(300 * 1024, 'x')}});
  // The answer comes after 3 s, well past the total timeout of 400 ms.
  server.Serve("/slow", {{200, "late", 3000ms}});
  test::SilentPort silent;
  struct Case {
    std::string url;
    bool ok;
    std::string body;
    // An empty part is found in any text, so the timeout cases leave the wording of the error
    // open.
    std::string error;  // a part of it
    bool timedOut;
  };
  const Case cases[] = {
      {server.Url("/ok"), true, "RU\n", "", false},
      {server.Url("/fail"), false, "", "HTTP 500", false},
      {server.Url("/huge"), false, "", "answer larger than", false},
      {server.Url("/slow"), false, "", "", true},
      {silent.Url("/any"), false, "", "", true},
  };
  for (const Case& c : cases) {
    HttpRequest request;
    request.url = c.url;
    request.totalTimeoutMs = 400;
    request.maxBodyBytes = 64 * 1024;
    const HttpResponse response = PerformHttp(request);
    EXPECT_EQ(response.ok, c.ok) << c.url << ": " << response.error;
    // A failed request hands out no body, not even the "oops" sent with the 500.
    EXPECT_EQ(response.body, c.body) << c.url;
    EXPECT_NE(response.error.find(c.error), std::string::npos) << c.url << ": " << response.error;
    EXPECT_EQ(response.timedOut, c.timedOut) << c.url << ": " << response.error;
  }
}

TEST(HttpClientTest, ATaskAnswersOnTheDrainingThreadAndADestroyedOneNever) {
  test::LocalHttpServer server;
  server.Serve("/ok", {{200, "fine"}});
  std::string answered;
  auto task = HttpTask::Start(Get(server.Url("/ok")),
                              [&answered](const HttpResponse& r) { answered = r.body; });
  // Bounds the wait, so a lost answer fails the check below instead of hanging the test.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (answered.empty() && std::chrono::steady_clock::now() < end) {
    MainThreadQueue::Drain();  // only here does the answer reach the callback
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(answered, "fine");

  bool called = false;
  auto gone = HttpTask::Start(Get(server.Url("/ok")), [&called](const HttpResponse&) { called = true; });
  gone.reset();  // joins: whatever it posted finds the task gone
  // Without this drain the callback could not run anyway, and the check would prove nothing.
  MainThreadQueue::Drain();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace dz
