/*
 * Exercises the remote config service from fetch to activation, against a local HTTP server, a
 * port that never answers and files on disk. Each test builds a source with either a URL or a
 * file, gives the service a temporary data folder, and collects the outcomes through one helper
 * that pumps the main-thread queue. Fetched values become readable only after Activate, so the
 * tests check the outcome first, then activate, then look values up. The data folder is what
 * carries good values from one service to the next.
 */
#include "platform/services/remote_config_service.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/content/safe_file.h"
#include "platform/core/main_thread_queue.h"
#include "support/local_http_server.h"
#include "support/planted_file.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

using namespace std::chrono_literals;

// Drains the main-thread queue until the fetch has answered (bounded by wall time).
std::vector<FetchOutcome> FetchAndWait(RemoteConfigService& service, int fetches = 1) {
  std::vector<FetchOutcome> outcomes;
  for (int i = 0; i < fetches; ++i) {
    service.Fetch([&outcomes](const FetchOutcome& o) { outcomes.push_back(o); });
  }
  // After ten seconds the wait ends with whatever has arrived, so a lost answer shows as a short
  // vector. Callers therefore assert the size before they index it.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (outcomes.size() < static_cast<size_t>(fetches) && std::chrono::steady_clock::now() < end) {
    MainThreadQueue::Drain();
    std::this_thread::sleep_for(1ms);
  }
  return outcomes;
}

TEST(RemoteConfigServiceTest, GoodValuesAreKeptAndStandInWhenTheServiceFailsLater) {
  test::TempFolder data;
  test::LocalHttpServer server;
  // Answers are given in turn: the first service gets the 200, the second one the 500.
  server.Serve("/config", {{200, R"({"Intr_timer_ad": 45})"}, {500, ""}});
  RemoteConfigSource source;
  source.url = server.Url("/config");
  {
    RemoteConfigService service(source, data.Path());
    const auto outcomes = FetchAndWait(service);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, LastFetchStatus::Success);
    EXPECT_FALSE(outcomes[0].isFromCache);
    EXPECT_EQ(service.Find("Intr_timer_ad"), nullptr);  // not active before activation
    ASSERT_TRUE(service.Activate());
    EXPECT_EQ(*service.Find("Intr_timer_ad"), 45);
  }
  // A new service on the same folder starts with nothing in memory, so the 45 it finds below can
  // only come from what the first one kept.
  RemoteConfigService later(source, data.Path());
  const auto outcomes = FetchAndWait(later);
  ASSERT_EQ(outcomes.size(), 1u);
  // Falling back to kept values counts as Success; isFromCache and the error text are what tell it
  // from a fresh answer.
  EXPECT_EQ(outcomes[0].status, LastFetchStatus::Success);
  EXPECT_TRUE(outcomes[0].isFromCache);
  EXPECT_NE(outcomes[0].error.find("HTTP 500"), std::string::npos);
  later.Activate();
  EXPECT_EQ(*later.Find("Intr_timer_ad"), 45);
}

TEST(RemoteConfigServiceTest, WithoutGoodValuesEveryBrokenAnswerFails) {
  test::LocalHttpServer server;
  server.Serve("/500", {{500, ""}});
  server.Serve("/garbage", {{200, "{not json"}});
  server.Serve("/array", {{200, "[1,2]"}});
  // Well-formed JSON, 8 bytes longer than kMaxBytes (6 before the filler, 2 after), so its size is
  // the only thing wrong with it.
  server.Serve("/huge", {{200, "{\"k\":\"" + std::string(RemoteConfigService::kMaxBytes, 'x') + "\"}"}});
  // Nested deep enough to overflow the stack of anything that walks it.
  server.Serve("/deep", {{200, "{\"k\":" + std::string(100000, '[') + std::string(100000, ']') + "}"}});
  test::SilentPort silent;
  for (const std::string& url : {server.Url("/500"), server.Url("/garbage"), server.Url("/array"),
                                server.Url("/huge"), server.Url("/deep"), silent.Url("/config")}) {
    // A fresh folder for each URL: values kept by an earlier round would turn the failure into a
    // cached Success.
    test::TempFolder data;
    RemoteConfigSource source;
    source.url = url;
    // Bounds the port that never answers well within the helper's ten seconds.
    source.totalTimeoutMs = 300;
    RemoteConfigService service(source, data.Path());
    const auto outcomes = FetchAndWait(service);
    ASSERT_EQ(outcomes.size(), 1u) << url;
    EXPECT_EQ(outcomes[0].status, LastFetchStatus::Failure) << url;
    EXPECT_FALSE(outcomes[0].error.empty()) << url;
    EXPECT_FALSE(service.Activate()) << url;
  }
}

TEST(RemoteConfigServiceTest, AFetchWhileOneIsInFlightAnswersPendingAndTheFirstStillLands) {
  test::TempFolder data;
  test::LocalHttpServer server;
  // The 200ms delay keeps the first fetch in flight while the helper makes its second call right
  // behind it.
  server.Serve("/config", {{200, "{}", 200ms}});
  RemoteConfigSource source;
  source.url = server.Url("/config");
  RemoteConfigService service(source, data.Path());
  const auto outcomes = FetchAndWait(service, 2);
  ASSERT_EQ(outcomes.size(), 2u);
  // Outcomes are in order of arrival, not of call: the second fetch is answered Pending at once,
  // ahead of the first one's Success.
  EXPECT_EQ(outcomes[0].status, LastFetchStatus::Pending);
  EXPECT_EQ(outcomes[1].status, LastFetchStatus::Success);
}

TEST(RemoteConfigServiceTest, ALocalFileIsReadAsTheServicesAnswer) {
  test::TempFolder data;
  const auto file = data.Path() / "remote.json";
  std::ofstream(file) << R"({"Im_all": false})";
  RemoteConfigSource source;
  source.file = file;
  RemoteConfigService service(source, data.Path());
  const auto outcomes = FetchAndWait(service);
  ASSERT_EQ(outcomes.size(), 1u);
  ASSERT_EQ(outcomes[0].status, LastFetchStatus::Success);
  service.Activate();
  EXPECT_EQ(*service.Find("Im_all"), false);
}

TEST(RemoteConfigServiceTest, ALocalFileThatIsNoRegularFileFailsWithoutBlocking) {
  test::TempFolder data;
  const auto fifo = data.Path() / "remote.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO that has no writer normally blocks, and /dev/zero can be read without end, so
  // the file's type has to be checked before its content is read.
  for (const std::filesystem::path& file : {fifo, data.Path(), std::filesystem::path("/dev/zero")}) {
    RemoteConfigSource source;
    source.file = file;
    RemoteConfigService service(source, data.Path());
    const auto outcomes = FetchAndWait(service);
    ASSERT_EQ(outcomes.size(), 1u) << file;
    EXPECT_EQ(outcomes[0].status, LastFetchStatus::Failure) << file;
    // The reason is checked too, so that a failure from a time-out or from parsing would not pass.
    EXPECT_NE(outcomes[0].error.find("not a regular file"), std::string::npos) << outcomes[0].error;
  }
}

// The values are kept through remote_config.json.tmp: what is planted there is replaced, never
// waited on (a FIFO) nor written through (a link to the base's save).
TEST(RemoteConfigServiceTest, KeepingTheValuesNeitherHangsOnNorWritesThroughTheTemporaryName) {
  for (const test::Planted kind : test::kReplacedByAWrite) {
    SCOPED_TRACE(NameOf(kind));
    test::TempFolder data;
    const auto base = data.Path() / "deduzizo_base.json";
    std::ofstream(base) << R"({"ids":["kept"]})";
    const auto temporary = data.Path() / "remote_config.json.tmp";
    // Planted before the fetch, so it is already in the way when the service comes to write.
    ASSERT_TRUE(Plant(kind, temporary, base));
    const auto file = data.Path() / "remote.json";
    std::ofstream(file) << R"({"Intr_timer_ad": 45})";
    RemoteConfigSource source;
    source.file = file;
    RemoteConfigService service(source, data.Path());
    ASSERT_EQ(FetchAndWait(service).size(), 1u);
    ASSERT_TRUE(service.Activate());
    // If the write had followed a planted link, the base would now hold the config values instead
    // of its own ids.
    const Checked<std::string> baseText = ReadRegularFile(base, kMiB);
    ASSERT_TRUE(baseText.ok()) << baseText.error().message;
    EXPECT_EQ(*baseText, R"({"ids":["kept"]})");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(base).concat(".new")));
    const auto kept = ReadJsonFileLimited(data.Path() / RemoteConfigService::kCacheFile, kMiB);
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    EXPECT_EQ((*kept)["Intr_timer_ad"], 45);
    // symlink_status looks at the name itself; a plain exists would follow a leftover link and
    // report a dangling one as absent.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
  }
}

}  // namespace
}  // namespace dz
