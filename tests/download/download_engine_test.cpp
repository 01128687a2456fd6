#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <tinyxml2.h>

#include "download/download_impl.h"
#include "download/task.h"
#include "download_test_helpers.h"
#include "support/http_test_server.h"
#include "support/nginx_server.h"
#include "support/settings_override.h"
#include "support/tls_fixture.h"
#include "support/temp_dir.h"
#include "system/text_helpers.h"
#include "telemetry/event_recorder.h"

namespace {

namespace fs = std::filesystem;
using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::TestHttpServer;

std::wstring Wide(const std::string& s) { return FuntionImpl::AnsiToWide(s); }

DownloadEnvironment Machine(unsigned processors = 2) {
  DownloadEnvironment env;
  env.isNetworkAlive = [] { return true; };
  env.processorCount = [processors] { return processors; };
  env.watchIntervalMs = 5;
  return env;
}

// Engine time a hundred times faster than real time: 30 s without progress pass in 0.3 s.
DownloadEnvironment FastClockMachine() {
  DownloadEnvironment env = Machine();
  env.tickCount = dltest::ScaledClock(100);
  return env;
}

std::size_t CountLines(const fs::path& file, const std::string& fragment) {
  std::ifstream in(file);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(fragment) != std::string::npos;
  return n;
}

std::vector<telemetry::RecordedEvent> EventsOf(const telemetry::EventRecorder& r, const std::string& category) {
  std::vector<telemetry::RecordedEvent> out;
  for (const auto& e : r.events())
    if (e.category == category) out.push_back(e);
  return out;
}

TEST(DownloadRules, WorkerCountAndAverageSpeedText) {
  const std::pair<unsigned, int> workers[] = {{1, 4}, {2, 4}, {3, 4}, {4, 6}, {8, 12}, {16, 25}};
  for (auto [processors, count] : workers) EXPECT_EQ(CDownLoadImpl::DefaultThreadCount(processors), count) << processors;

  struct Speed {
    std::int64_t bytes, ms;
    const char* text;
  } speeds[] = {
      {2485125, 1000, "2.4MB/s"},  // 2.37 MiB/s
      {10485760, 4000, "2.5MB/s"},
      {1048576, 0, "0.0MB/s"},
      {500, 1000, "0.0MB/s"},
  };
  for (const Speed& s : speeds) EXPECT_EQ(AverageSpeedText(s.bytes, s.ms), s.text) << s.bytes << "/" << s.ms;
}

class NginxDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "www");
    fs::create_directories(dir.path() / "out");
    nginx = std::make_unique<qmtest::NginxServer>(
        qmtest::NginxServer::Options{dir.path() / "www", dir.path() / "nginx", {}, {}, {}});
    ASSERT_TRUE(nginx->ok());
  }
  std::string Publish(const std::string& name, const std::string& bytes) {
    dltest::WriteFile(dir.path() / "www" / name, bytes);
    return nginx->origin() + "/" + name;
  }
  std::size_t Gets() const { return CountLines(dir.path() / "nginx/logs/access.log", "\"GET "); }
  fs::path Out(const std::string& name) const { return dir.path() / "out" / name; }

  qmtest::TempDir dir;
  std::unique_ptr<qmtest::NginxServer> nginx;
};

TEST_F(NginxDownload, FetchesTheFileThenFindsItCompleteOnTheNextCall) {
  const std::string data = dltest::PatternBytes(5 * kSegmentSize + 123457);
  const std::string url = Publish("pkg.bin", data);
  const fs::path local = Out("pkg.bin");

  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  telemetry::ScopedEventRecorder events;
  dltest::LogLines log;
  CDownLoadImpl engine([&](std::int64_t done, std::int64_t total) { reports.emplace_back(done, total); }, Machine());
  std::string cdn = "stale";
  ASSERT_EQ(engine.SuperDownloadFile(Wide(url), Wide(local.string()), cdn, true, true), ErrSuccess);
  EXPECT_EQ(dltest::ReadFile(local), data);
  EXPECT_EQ(cdn, "");
  EXPECT_TRUE(fs::exists(local.string() + ".xml"));
  EXPECT_TRUE(log.contains(" Create threads and init: 4"));
  EXPECT_TRUE(log.contains(" Average speed: "));
  EXPECT_EQ(Gets(), 3u);  // runs of 2, 2 and 1 segments, one request each
  ASSERT_FALSE(reports.empty());
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].first, reports[i - 1].first);
  EXPECT_EQ(reports.back().second, static_cast<std::int64_t>(data.size()));
  const auto speed = EventsOf(events, "DownloadSpeed");
  ASSERT_EQ(speed.size(), 1u);
  EXPECT_EQ(speed[0].action, "Server");
  EXPECT_EQ(speed[0].label.substr(speed[0].label.size() - 4), "MB/s");
  EXPECT_EQ(EventsOf(events, "Other").at(0), (telemetry::RecordedEvent{"Other", "Download", "Success/Null/Null/Null/Null", false}));

  // Everything is there: no segment is fetched, one report of the whole, no speed event.
  reports.clear();
  events.clear();
  ASSERT_EQ(engine.SuperDownloadFile(Wide(url), Wide(local.string()), cdn, false, true), ErrSuccess);
  EXPECT_EQ(Gets(), 3u);
  const std::int64_t length = static_cast<std::int64_t>(data.size());
  EXPECT_EQ(reports, (std::vector<std::pair<std::int64_t, std::int64_t>>{{length, length}}));
  EXPECT_TRUE(EventsOf(events, "DownloadSpeed").empty());
  EXPECT_EQ(dltest::ReadFile(local), data);
}

TEST_F(NginxDownload, ALocalFileOfAnotherSizeGoesWithItsRecord) {
  const std::string data = dltest::PatternBytes(2 * kSegmentSize + 10);
  const std::string url = Publish("pkg.bin", data);
  const fs::path local = Out("pkg.bin");
  dltest::WriteFile(local, "older, shorter package");
  dltest::WriteFile(local.string() + ".xml", "<TaskInfo><TasksCount>1</TasksCount></TaskInfo>");

  dltest::LogLines log;
  CDownLoadImpl engine(nullptr, Machine());
  std::string cdn;
  ASSERT_EQ(engine.SuperDownloadFile(Wide(url), Wide(local.string()), cdn, false, false), ErrSuccess);
  EXPECT_FALSE(log.contains(" taskinfo file error"));  // the record was gone before loading
  EXPECT_EQ(dltest::ReadFile(local), data);
}

TEST_F(NginxDownload, ARecordWhoseFileIsGoneIsNotTrusted) {
  const std::string data = dltest::PatternBytes(3 * kSegmentSize + 5);
  const std::string url = Publish("pkg.bin", data);
  const fs::path local = Out("pkg.bin");
  CDownLoadImpl engine(nullptr, Machine());
  std::string cdn;
  ASSERT_EQ(engine.SuperDownloadFile(Wide(url), Wide(local.string()), cdn, false, true), ErrSuccess);
  ASSERT_TRUE(fs::exists(local.string() + ".xml"));
  fs::remove(local);  // deleted or quarantined; its record stays behind

  ASSERT_EQ(engine.SuperDownloadFile(Wide(url), Wide(local.string()), cdn, false, true), ErrSuccess);
  EXPECT_EQ(dltest::ReadFile(local), data);
  EXPECT_EQ(Gets(), 6u);  // three segments, twice
}

TEST_F(NginxDownload, MinimumSizeAppliesOnlyWhenAsked) {
  const std::string url = Publish("small.bin", dltest::PatternBytes(500000));
  for (bool minSize : {true, false}) {
    SCOPED_TRACE(minSize);
    const fs::path local = Out(minSize ? "a.bin" : "b.bin");
    CDownLoadImpl engine(nullptr, Machine());
    std::string cdn;
    EXPECT_EQ(engine.SuperDownloadFile(Wide(url), Wide(local.string()), cdn, false, minSize),
              minSize ? ErrFileTooSmall : ErrSuccess);
    EXPECT_EQ(fs::file_size(local), 500000u);
  }
}

TEST_F(NginxDownload, ThreadCountFollowsProcessorsUnlessSet) {
  const std::string url = Publish("small.bin", dltest::PatternBytes(1000));
  struct Case {
    unsigned processors;
    int overrideCount;
    const char* line;
  } cases[] = {{2, 0, " Create threads and init: 4"}, {16, 0, " Create threads and init: 25"},
               {16, 3, " Create threads and init: 3"}};
  int n = 0;
  for (const Case& c : cases) {
    dltest::LogLines log;
    CDownLoadImpl engine(nullptr, Machine(c.processors));
    engine.SetThreadCount(c.overrideCount);
    std::string cdn;
    EXPECT_EQ(engine.SuperDownloadFile(Wide(url), Wide(Out(std::to_string(n++)).string()), cdn, false, false), ErrSuccess);
    EXPECT_TRUE(log.contains(c.line)) << c.line;
  }
}

// HTTP/2 delivers header names in lower case; the length probe and the range checks must still work.
TEST(Http2Download, LowerCaseHeaderNamesStillGiveLengthAndRanges) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path() / "settings");
  const qmtest::TestCa ca = qmtest::TestCa::Create(dir.path() / "ca");
  ASSERT_TRUE(ca.ok);
  settings.set("endpoints", "ca_file", ca.caCert.string());
  int h2Port;
  {
    TestHttpServer probe([](const HttpRequest&, HttpConnection&) {});
    h2Port = probe.port();
  }
  fs::create_directories(dir.path() / "www");
  const std::string data = dltest::PatternBytes(3 * kSegmentSize + 99);
  dltest::WriteFile(dir.path() / "www/pkg.bin", data);
  qmtest::NginxServer nginx({dir.path() / "www", dir.path() / "nginx", ca.serverCert, ca.serverKey,
                             "    listen 127.0.0.1:" + std::to_string(h2Port) + " ssl http2;"});
  ASSERT_TRUE(nginx.ok());

  const fs::path local = dir.path() / "pkg.bin";
  CDownLoadImpl engine(nullptr, Machine());
  std::string cdn;
  ASSERT_EQ(engine.SuperDownloadFile(Wide("https://127.0.0.1:" + std::to_string(h2Port) + "/pkg.bin"),
                                     Wide(local.string()), cdn, false, false),
            ErrSuccess);
  EXPECT_EQ(dltest::ReadFile(local), data);
  EXPECT_EQ(CountLines(dir.path() / "nginx/logs/access.log", "HTTP/2.0\" 206"), 3u);
}

// A file server on the test's own terms: counts body bytes and requests, and can misbehave.
class FaultServer {
 public:
  using Behaviour = std::function<bool(const HttpRequest&, HttpConnection&, int attempt)>;

  explicit FaultServer(std::string data) : m_data(std::move(data)) {
    m_server = std::make_unique<TestHttpServer>([this](const HttpRequest& req, HttpConnection& conn) { serve(req, conn); });
  }
  // The behaviour answers a GET (returning true) or leaves it to the correct server (false). `attempt`
  // counts earlier GETs with the same first byte.
  void misbehave(Behaviour b) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_behaviour = std::move(b);
  }
  std::string url(const std::string& name = "pkg.bin") const { return m_server->origin() + "/" + name; }
  std::int64_t servedBytes() const { return m_served; }
  std::vector<std::int64_t> getStarts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_starts;
  }
  const std::string& data() const { return m_data; }

 private:
  void serve(const HttpRequest& req, HttpConnection& conn) {
    if (req.method != "GET") return qmtest::ServeFileBytes(req, conn, m_data);
    Behaviour behaviour;
    int attempt;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      attempt = static_cast<int>(std::count(m_starts.begin(), m_starts.end(), req.rangeFirst));
      m_starts.push_back(req.rangeFirst);
      behaviour = m_behaviour;
    }
    if (behaviour && behaviour(req, conn, attempt)) return;
    const std::int64_t size = static_cast<std::int64_t>(m_data.size());
    if (req.rangeFirst >= 0 && req.rangeFirst < size)
      m_served += std::min<std::int64_t>(req.rangeLast < 0 ? size - 1 : req.rangeLast, size - 1) - req.rangeFirst + 1;
    qmtest::ServeFileBytes(req, conn, m_data);
  }

  std::string m_data;
  mutable std::mutex m_mutex;  // guards m_behaviour and m_starts: each connection has its own thread
  Behaviour m_behaviour;
  std::vector<std::int64_t> m_starts;
  std::atomic<std::int64_t> m_served{0};
  std::unique_ptr<TestHttpServer> m_server;
};

std::string Head206(const HttpRequest& req, std::int64_t last, std::int64_t total) {
  return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(req.rangeFirst) + "-" +
         std::to_string(last) + "/" + std::to_string(total) + "\r\nContent-Length: " +
         std::to_string(last - req.rangeFirst + 1) + "\r\n\r\n";
}

class FaultDownload : public ::testing::Test {
 protected:
  int Download(FaultServer& server, const std::string& name = "pkg.bin", DownloadEnvironment env = FastClockMachine()) {
    CDownLoadImpl engine(nullptr, std::move(env));
    return engine.SuperDownloadFile(Wide(server.url(name)), Wide(local.string()), cdn, false, false);
  }
  qmtest::TempDir dir;
  fs::path local = dir.path() / "pkg.bin";
  std::string cdn;
};

TEST_F(FaultDownload, RecoverableFaultsStillGiveTheExactFile) {
  const std::string data = dltest::PatternBytes(6 * kSegmentSize + 4321);
  const std::int64_t total = static_cast<std::int64_t>(data.size());
  struct Case {
    const char* what;
    FaultServer::Behaviour behaviour;
    const char* logged;
  } cases[] = {
      {"connection dropped halfway through each segment's first request",
       [&](const HttpRequest& req, HttpConnection& conn, int attempt) {
         if (attempt > 0) return false;
         const std::int64_t last = std::min<std::int64_t>(req.rangeLast, total - 1);
         conn.send(Head206(req, last, total));
         conn.send(std::string_view(data).substr(req.rangeFirst, (last - req.rangeFirst + 1) / 2));
         conn.close();
         return true;
       },
       nullptr},
      {"Content-Range total off by one on first requests",
       [&](const HttpRequest& req, HttpConnection& conn, int attempt) {
         if (attempt > 0) return false;
         const std::int64_t last = std::min<std::int64_t>(req.rangeLast, total - 1);
         conn.send(Head206(req, last, total + 1));
         conn.send(std::string_view(data).substr(req.rangeFirst, last - req.rangeFirst + 1));
         return true;
       },
       "HeaderCallback error1: "},
      {"sends 5000 bytes past every range",
       [&](const HttpRequest& req, HttpConnection& conn, int) {
         const std::int64_t last = std::min<std::int64_t>(req.rangeLast + 5000, total - 1);
         conn.send(Head206(req, last, total));
         conn.send(std::string_view(data).substr(req.rangeFirst, last - req.rangeFirst + 1));
         return true;
       },
       " Write Error. Task id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(local);
    fs::remove(local.string() + ".xml");
    FaultServer server(data);
    server.misbehave(c.behaviour);
    dltest::LogLines log;
    EXPECT_EQ(Download(server, "pkg.bin", Machine()), ErrSuccess);
    EXPECT_EQ(dltest::Md5Of(dltest::ReadFile(local)), dltest::Md5Of(data));
    if (c.logged) {
      EXPECT_TRUE(log.contains(c.logged));
    }
  }
}

TEST_F(FaultDownload, AHeaderThatOnlyNamesContentRangeDoesNotAbortSegments) {
  FaultServer server(dltest::PatternBytes(3 * kSegmentSize + 17));
  server.misbehave([&](const HttpRequest& req, HttpConnection& conn, int) {
    qmtest::ServeFileBytes(req, conn, server.data(), "Access-Control-Expose-Headers: Content-Range, Content-Length\r\n");
    return true;
  });
  dltest::LogLines log;
  EXPECT_EQ(Download(server, "pkg.bin", Machine()), ErrSuccess);
  EXPECT_EQ(dltest::ReadFile(local), server.data());
  EXPECT_FALSE(log.contains("HeaderCallback error"));
}

TEST_F(FaultDownload, AStalledServerEndsWithNoProgress) {
  FaultServer server(dltest::PatternBytes(3 * kSegmentSize));
  server.misbehave([&](const HttpRequest& req, HttpConnection& conn, int) {
    conn.send(Head206(req, req.rangeLast, 3 * kSegmentSize));
    conn.send(std::string_view(server.data()).substr(req.rangeFirst, 1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    conn.close();
    return true;
  });
  dltest::LogLines log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Download(server), ErrNoProgress);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(log.contains("too long no speed:"));
  // The workers' stalled requests are waited for (the server ends them after 1.5 s) before the
  // pool stops; engine time is scaled, so the stall itself is noticed long before that.
  EXPECT_GE(took, std::chrono::milliseconds(1400));
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_TRUE(fs::exists(local.string() + ".xml"));
}

TEST_F(FaultDownload, FailingSegmentsEndTheDownloadOnACdnOnly) {
  FaultServer server(dltest::PatternBytes(5 * kSegmentSize + 1));
  server.misbehave([](const HttpRequest&, HttpConnection& conn, int) {
    conn.send(TestHttpServer::Response(503, "busy"));
    return true;
  });
  // The CDN rule needs more than 15 failed requests inside the 30 s of engine time the no-progress
  // rule allows; at a hundredfold clock that is 0.3 s of real time, which a loaded machine or a
  // sanitizer build can spend on far fewer requests. Back-off runs on the same clock.
  DownloadEnvironment env = FastClockMachine();
  env.tickCount = dltest::ScaledClock(20);
  for (const char* name : {"dl.pkg.bin", "pkg.bin"}) {
    SCOPED_TRACE(name);
    const bool isCdn = std::string(name).find("dl.") == 0;
    dltest::LogLines log;
    EXPECT_EQ(Download(server, name, env), isCdn ? ErrCdnFail : ErrNoProgress);
    bool found = false;
    for (const std::string& line : log.messages()) {
      int requests = 0;
      if (std::sscanf(line.c_str(), " ---cdn fail:%d > 3 * 5", &requests) == 1) {
        found = true;
        EXPECT_GT(requests, 15);
      }
    }
    EXPECT_EQ(found, isCdn);
  }
}

TEST_F(FaultDownload, AServerIgnoringRangesDeliversTheFileInOneStream) {
  FaultServer server(dltest::PatternBytes(40 * kSegmentSize + 777));
  server.misbehave([&](const HttpRequest&, HttpConnection& conn, int) {
    conn.send(TestHttpServer::Response(200, server.data(), {}, "application/octet-stream"));
    return true;
  });
  dltest::LogLines log;
  ASSERT_EQ(Download(server, "pkg.bin", Machine()), ErrSuccess);
  EXPECT_EQ(dltest::ReadFile(local), server.data());
  EXPECT_TRUE(log.contains(" Server ignores ranges"));
  // The first runs find out (a few more may go out before the first whole-file body arrives); then
  // one stream carries the rest, instead of 30 s of refused requests.
  const std::vector<std::int64_t> starts = server.getStarts();
  EXPECT_LE(starts.size(), 10u) << testing::PrintToString(starts);
  EXPECT_EQ(std::count(starts.begin(), starts.end(), 0), 1);
}

TEST_F(FaultDownload, ALocalFileThatCannotBeMadeGivesOpenLocalFile) {
  FaultServer server(dltest::PatternBytes(1000));
  local = dir.path() / "no-such-folder" / "pkg.bin";
  dltest::LogLines log;
  EXPECT_EQ(Download(server), ErrOpenLocalFile);
  EXPECT_TRUE(log.contains("local file is NULL"));
  EXPECT_TRUE(server.getStarts().empty());
}

TEST_F(FaultDownload, RedirectLoopGivesTooManyRedirects) {
  TestHttpServer loop([](const HttpRequest& req, HttpConnection& conn) {
    conn.send("HTTP/1.1 302 Found\r\nLocation: " + std::string(req.target == "/a" ? "/b" : "/a") +
              "\r\nContent-Length: 0\r\n\r\n");
  });
  CDownLoadImpl engine(nullptr, FastClockMachine());
  std::string info;
  EXPECT_EQ(engine.SuperDownloadFile(Wide(loop.origin() + "/a"), Wide(local.string()), info, false, false),
            ErrTooManyRedirects);
}

// Bytes each task of a saved record still lacks, as the next run will ask for them.
std::int64_t MissingByRecord(const fs::path& record) {
  tinyxml2::XMLDocument doc;
  if (doc.LoadFile(record.string().c_str()) != tinyxml2::XML_SUCCESS) return -1;
  std::int64_t length = 0, missing = 0;
  doc.RootElement()->FirstChildElement("ContentLength")->QueryInt64Text(&length);
  for (auto* t = doc.RootElement()->FirstChildElement("Task"); t; t = t->NextSiblingElement("Task")) {
    std::int64_t end = 0, pos = 0;
    int status = 0;
    t->FirstChildElement("EndPos")->QueryInt64Text(&end);
    t->FirstChildElement("DownloadedPos")->QueryInt64Text(&pos);
    t->FirstChildElement("TaskStatus")->QueryIntText(&status);
    if (status != TaskDone) missing += (end >= length ? end : end + 1) - pos;
  }
  return missing;
}

TEST_F(FaultDownload, LostNetworkStopsWithTheRecordSavedAndTheNextRunFetchesOnlyTheRest) {
  FaultServer server(dltest::PatternBytes(16 * kSegmentSize));
  std::atomic<std::int64_t> sent{0};
  std::atomic<bool> alive{true};
  // Slices with pauses, so the cable is pulled in the middle of the runs.
  server.misbehave([&](const HttpRequest& req, HttpConnection& conn, int) {
    const std::int64_t last = std::min<std::int64_t>(req.rangeLast, 16 * kSegmentSize - 1);
    conn.send(Head206(req, last, 16 * kSegmentSize));
    for (std::int64_t at = req.rangeFirst; at <= last; at += 65536) {
      if (!conn.send(std::string_view(server.data()).substr(at, std::min<std::int64_t>(65536, last - at + 1)))) break;
      if ((sent += 65536) >= 3 * kSegmentSize) alive = false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  });
  DownloadEnvironment env = Machine();
  env.isNetworkAlive = [&] { return alive.load(); };
  dltest::LogLines log;
  EXPECT_EQ(Download(server, "pkg.bin", env), ErrNetworkDown);
  EXPECT_TRUE(log.contains("network is  no  alive"));
  ASSERT_TRUE(fs::exists(local.string() + ".xml"));
  EXPECT_EQ(fs::file_size(local), 16u * kSegmentSize);  // kept at full size, so the next run resumes
  // The workers ended their runs at the next task boundary: most of the file is still missing.
  const std::int64_t missing = MissingByRecord(local.string() + ".xml");
  EXPECT_GT(missing, 4 * kSegmentSize);
  EXPECT_LT(missing, 16 * kSegmentSize);

  server.misbehave(nullptr);
  EXPECT_EQ(Download(server, "pkg.bin", Machine()), ErrSuccess);
  EXPECT_EQ(dltest::Md5Of(dltest::ReadFile(local)), dltest::Md5Of(server.data()));
  EXPECT_EQ(server.servedBytes(), missing);  // exactly what the record lacked
}

// A later run against a server that ignores ranges starts over only where the file was not written:
// the stream passes over the tasks the record has as done.
TEST_F(FaultDownload, AStreamPassesOverTasksAlreadyDone) {
  const std::int64_t total = 6 * kSegmentSize;
  FaultServer server(dltest::PatternBytes(static_cast<std::size_t>(total)));
  server.misbehave([&](const HttpRequest&, HttpConnection& conn, int) {
    conn.send(TestHttpServer::Response(200, server.data(), {}, "application/octet-stream"));
    return true;
  });
  // Tasks 1 and 4 are done; their bytes here differ from the server's, so a rewrite would show.
  std::string file = server.data();
  const std::string mark = dltest::PatternBytes(kSegmentSize, 7);
  file.replace(0, kSegmentSize, mark);
  file.replace(3 * kSegmentSize, kSegmentSize, mark);
  dltest::WriteFile(local, file);
  std::string tasks;
  for (int id = 1; id <= 6; ++id) {
    const std::int64_t start = (id - 1) * kSegmentSize, end = id == 6 ? total : id * kSegmentSize - 1;
    const bool done = id == 1 || id == 4;
    tasks += "<Task><StartPos>" + std::to_string(start) + "</StartPos><EndPos>" + std::to_string(end) +
             "</EndPos><DownloadedPos>" + std::to_string(done ? end : start) + "</DownloadedPos><RemotePath>" +
             server.url() + "</RemotePath><LocalPath/><TaskStatus>" + (done ? "1" : "0") + "</TaskStatus><TaskId>" +
             std::to_string(id) + "</TaskId><RequestTimes>0</RequestTimes></Task>";
  }
  dltest::WriteFile(local.string() + ".xml", "<TaskInfo><TasksCount>6</TasksCount><ContentLength>" +
                                                 std::to_string(total) + "</ContentLength><DownloadTime>0</DownloadTime>" +
                                                 tasks + "</TaskInfo>");
  ASSERT_EQ(Download(server, "pkg.bin", Machine()), ErrSuccess);
  const std::string result = dltest::ReadFile(local);
  EXPECT_EQ(result.substr(0, kSegmentSize), mark);
  EXPECT_EQ(result.substr(3 * kSegmentSize, kSegmentSize), mark);
  EXPECT_EQ(result.substr(kSegmentSize, 2 * kSegmentSize), server.data().substr(kSegmentSize, 2 * kSegmentSize));
  EXPECT_EQ(result.substr(4 * kSegmentSize), server.data().substr(4 * kSegmentSize));
}

// Besides every tenth of progress, the record is saved once 3 s have passed since the last save:
// engine time here moves only when the test moves it.
TEST_F(FaultDownload, TheRecordIsAlsoSavedAfterSomeSeconds) {
  const std::int64_t total = 40 * kSegmentSize;
  FaultServer server(dltest::PatternBytes(static_cast<std::size_t>(total)));
  std::atomic<int> allowed{1};  // mebibytes the server may send of the first run
  server.misbehave([&](const HttpRequest& req, HttpConnection& conn, int attempt) {
    if (req.rangeFirst != 0 || attempt > 0) return false;
    const std::int64_t last = std::min<std::int64_t>(req.rangeLast, total - 1);
    conn.send(Head206(req, last, total));
    for (std::int64_t at = 0; at <= last; at += kSegmentSize) {
      while (at / kSegmentSize >= allowed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (!conn.send(std::string_view(server.data()).substr(at, std::min(kSegmentSize, last - at + 1)))) return true;
    }
    return true;
  });
  std::atomic<std::uint32_t> now{1000};
  DownloadEnvironment env = Machine();
  env.tickCount = [&] { return now.load(); };
  const fs::path record = local.string() + ".xml";
  // DownloadedPos of the second task in the saved record.
  auto savedSecond = [&] {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(record.string().c_str()) != tinyxml2::XML_SUCCESS) return std::int64_t{-1};
    std::int64_t pos = -1;
    doc.RootElement()->FirstChildElement("Task")->NextSiblingElement("Task")->FirstChildElement("DownloadedPos")->QueryInt64Text(&pos);
    return pos;
  };
  auto waitFor = [](const std::function<bool()>& done) {
    for (int i = 0; i < 2500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
  };
  // The last 4 KiB before `end` are in the local file.
  auto onDisk = [&](std::int64_t end) {
    std::ifstream in(local, std::ios::binary);
    std::string tail(4096, '\0');
    return in.seekg(end - 4096) && in.read(tail.data(), 4096) && tail == server.data().substr(end - 4096, 4096);
  };

  int result = 0;
  std::thread download([&] {
    CDownLoadImpl engine(nullptr, env);
    engine.SetThreadCount(1);
    result = engine.SuperDownloadFile(Wide(server.url()), Wide(local.string()), cdn, false, false);
  });
  // The first progress saves the record.
  ASSERT_TRUE(waitFor([&] { return onDisk(kSegmentSize); }));
  now += 1;
  ASSERT_TRUE(waitFor([&] { return savedSecond() == kSegmentSize; }));
  // A second mebibyte is 5 %: no tenth passed, and no time either.
  allowed = 2;
  ASSERT_TRUE(waitFor([&] { return onDisk(2 * kSegmentSize); }));
  now += 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(savedSecond(), kSegmentSize);
  // Three seconds later the record holds it.
  now += 3000;
  EXPECT_TRUE(waitFor([&] { return savedSecond() == 2 * kSegmentSize - 1; }));

  allowed = 1000;
  std::thread clock([&] {
    while (!fs::exists(local.string() + ".done")) {
      now += 10;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  download.join();
  dltest::WriteFile(local.string() + ".done", "");
  clock.join();
  EXPECT_EQ(result, ErrSuccess);
  EXPECT_EQ(dltest::ReadFile(local), server.data());
}

// One request covers a run of adjacent segments, a fair share of what is left per worker counted
// in whole segments, so runs shrink toward the end and the workers finish together. With 4 workers,
// 10 segments go out as runs of 3, 3, 3 and 1 in file order; 8 segments as four runs of 2, also when
// the last segment is longer than the others (counted in bytes, either tipped the share to 3 and
// left one worker idle while the others fetched a segment more).
TEST_F(FaultDownload, RunsOfSegmentsGoOutInOrderAndShrinkTowardTheEnd) {
  struct Case {
    std::int64_t size;
    std::set<std::int64_t> startSegments;
  } cases[] = {
      {10 * kSegmentSize, {0, 3, 6, 9}},
      {8 * kSegmentSize, {0, 2, 4, 6}},
      {8 * kSegmentSize + 999, {0, 2, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    fs::remove(local);
    fs::remove(local.string() + ".xml");
    FaultServer server(dltest::PatternBytes(static_cast<std::size_t>(c.size)));
    server.misbehave([](const HttpRequest&, HttpConnection&, int) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return false;
    });
    ASSERT_EQ(Download(server, "pkg.bin", Machine()), ErrSuccess);
    EXPECT_EQ(dltest::ReadFile(local), server.data());
    std::set<std::int64_t> starts;
    for (const std::int64_t first : server.getStarts()) starts.insert(first / kSegmentSize);
    EXPECT_EQ(starts, c.startSegments);
    EXPECT_EQ(server.getStarts().size(), c.startSegments.size());
    EXPECT_EQ(server.servedBytes(), c.size);
  }
}

// Faults inside a run: the tasks before the fault stay complete, the rest are asked for again from
// their written position, and nothing is fetched twice.
TEST_F(FaultDownload, ARunBrokenPartWayKeepsItsCompleteTasksAndResumesTheRest) {
  const std::int64_t total = 8 * kSegmentSize + 999;
  const std::string data = dltest::PatternBytes(static_cast<std::size_t>(total));
  const std::int64_t midSecond = kSegmentSize + kSegmentSize / 2;
  struct Case {
    const char* what;
    std::function<void(const HttpRequest&, HttpConnection&)> first;  // the answer to the run at 0
    std::int64_t resumeAt;
  } cases[] = {
      {"connection dropped inside the second task",
       [&](const HttpRequest& req, HttpConnection& conn) {
         conn.send(Head206(req, std::min<std::int64_t>(req.rangeLast, total - 1), total));
         conn.send(std::string_view(data).substr(0, midSecond));
         conn.close();
       },
       midSecond},
      {"a shorter Content-Range than the run",
       [&](const HttpRequest& req, HttpConnection& conn) {
         conn.send(Head206(req, 2 * kSegmentSize - 1, total));
         conn.send(std::string_view(data).substr(0, 2 * kSegmentSize));
       },
       2 * kSegmentSize},
      {"body ends early at a task boundary",
       [&](const HttpRequest& req, HttpConnection& conn) {
         conn.send(Head206(req, std::min<std::int64_t>(req.rangeLast, total - 1), total));
         conn.send(std::string_view(data).substr(0, 3 * kSegmentSize));
         conn.close();
       },
       3 * kSegmentSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(local);
    fs::remove(local.string() + ".xml");
    FaultServer server(data);
    server.misbehave([&](const HttpRequest& req, HttpConnection& conn, int attempt) {
      if (req.rangeFirst != 0 || attempt > 0) return false;
      c.first(req, conn);
      return true;
    });
    CDownLoadImpl engine(nullptr, Machine());
    engine.SetThreadCount(1);  // one worker: the whole file is one run
    ASSERT_EQ(engine.SuperDownloadFile(Wide(server.url()), Wide(local.string()), cdn, false, false), ErrSuccess);
    EXPECT_EQ(dltest::Md5Of(dltest::ReadFile(local)), dltest::Md5Of(data));
    EXPECT_EQ(server.getStarts(), (std::vector<std::int64_t>{0, c.resumeAt}));
  }
}

// A server that refuses every segment sees a few requests a second while the failures go on, not
// thousands: the result and its rule stay (no progress for 30 s gives 10).
TEST_F(FaultDownload, RefusedSegmentsAreRetriedAfterAGrowingPause) {
  FaultServer server(dltest::PatternBytes(20 * kSegmentSize));
  server.misbehave([](const HttpRequest&, HttpConnection& conn, int) {
    conn.send(TestHttpServer::Response(503, "busy"));
    return true;
  });
  EXPECT_EQ(Download(server), ErrNoProgress);
  // 30 s of engine time: about 5 rounds while the pause grows to 1 s, then one round a second,
  // 4 workers each; with immediate retries this was thousands.
  EXPECT_GT(server.getStarts().size(), 4u);
  EXPECT_LT(server.getStarts().size(), 4u * 60);
}

}  // namespace
