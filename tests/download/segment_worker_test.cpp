/*
 * Drives one segment worker against a local HTTP server whose first reply is faulty in a chosen
 * way. It then checks the task's status, its DownloadedPos and exactly which bytes reached the
 * shared file. Every later request is served correctly, so handing the same task out again must
 * finish it by asking only for what is missing. The header tests skip the network and call the
 * libcurl header hook through Feed, one line per call, to check the CDN trail kept against the
 * probe and the check of the Content-Range total.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <functional>
#include <memory>
#include <string>

#include "download/download_thread.h"
#include "net/libcurl_tool.h"
#include "download/task.h"
#include "download_test_helpers.h"
#include "platform/named_mutex.h"
#include "platform/random_access_file.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace {

using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::TestHttpServer;

// The expected log lines below use the resulting numbers: segment 2 starts at 1048576 and the
// whole length is 3145728.
constexpr std::int64_t kLength = 3 * kSegmentSize;

// One worker, its task and the shared file, driven directly on the test's thread.
class WorkerRig {
 public:
  // m_dir is declared before m_path, so it is built first and m_path can use its directory;
  // reordering the fields would break this. The file is sized to kLength up front, and the checks
  // expect any byte the worker never writes to read back as zero.
  WorkerRig() : m_mutex("mutex_for_downloadthread"), m_path(m_dir.path() / "pkg.bin") {
    auto file = std::make_shared<platform::RandomAccessFile>();
    EXPECT_TRUE(file->openReadWrite(m_path.string()));
    EXPECT_TRUE(file->resize(kLength));
    // The worker gets the mutex by address; m_mutex is declared before m_worker, so it is
    // destroyed after it.
    m_worker = std::make_unique<CDownloadThread>(&m_mutex, file);
  }

  // Sets up segment id of three with inclusive ends, except the last, which ends at kLength
  // itself. For id 2 that is 1048576 to 2097151; for id 3 it is 2097152 to 3145728. DownloadedPos
  // starts at StartPos, and run() is a separate step.
  CDownloadTask& give(int id, const std::string& url) {
    m_task.TaskId = id;
    m_task.StartPos = (id - 1) * kSegmentSize;
    m_task.EndPos = id == 3 ? kLength : id * kSegmentSize - 1;
    m_task.DownloadedPos = m_task.StartPos;
    m_task.ContentLength = kLength;
    m_task.RemotePath = url;
    m_worker->doTask(&m_task);
    return m_task;
  }
  // Hands the same task out again, as the driver does after a failure.
  void again() { m_worker->doTask(&m_task); }
  void run() { m_worker->run(); }
  std::string file() const { return dltest::ReadFile(m_path); }
  CDownloadThread& worker() { return *m_worker; }

 private:
  qmtest::TempDir m_dir;
  platform::NamedMutex m_mutex;
  std::filesystem::path m_path;
  std::unique_ptr<CDownloadThread> m_worker;
  CDownloadTask m_task;
};

// The reason phrase stays "Partial Content" whatever status is passed. Content-Length is
// bodyLength, which callers may set higher than what they actually send.
std::string RangeHead(int status, std::int64_t first, std::int64_t last, std::int64_t total, std::int64_t bodyLength) {
  return "HTTP/1.1 " + std::to_string(status) + " Partial Content\r\nContent-Range: bytes " + std::to_string(first) +
         "-" + std::to_string(last) + "/" + std::to_string(total) + "\r\nContent-Length: " +
         std::to_string(bodyLength) + "\r\n\r\n";
}

TEST(SegmentWorker, WritesOnlyBytesThatBelongAtTheirPlaceAndResumesFromThem) {
  const std::string data = dltest::PatternBytes(kLength);
  using Fault = std::function<void(const HttpRequest&, HttpConnection&)>;
  // Each case fixes what the first reply does and what the worker must leave behind; written
  // counts bytes from the segment's start.
  struct Case {
    const char* what;
    int segment;
    Fault fault;
    int status;                 // task status after the faulty request
    std::int64_t written;       // bytes of the segment in the file after it (from its start)
    bool atEnd;                 // DownloadedPos reached EndPos
    const char* logged;         // a line the fault leaves
    bool secondRequest;         // the repair needs a request
  };
  // Answers the asked range plus extra bytes past its end. The end is first clamped to the file's
  // last byte, because the last segment asks up to kLength. Example: segment 2 with extra 100
  // announces 1048576-2097251 and sends 1048676 bytes. With keep >= 0, only that many body bytes
  // go out and the connection closes while the header still promises the whole body.
  auto sendRange = [&](const HttpRequest& req, HttpConnection& conn, std::int64_t extra, std::int64_t keep) {
    const std::int64_t last = std::min<std::int64_t>(req.rangeLast, kLength - 1) + extra;
    const std::string body = data.substr(req.rangeFirst, last - req.rangeFirst + 1);
    conn.send(RangeHead(206, req.rangeFirst, last, kLength, static_cast<std::int64_t>(body.size())));
    conn.send(body.substr(0, keep < 0 ? body.size() : keep));
    if (keep >= 0) conn.close();
  };
  // Small pieces with pauses: deliveries too small to go straight to the file, so they are buffered.
  auto drip = [&](const HttpRequest& req, HttpConnection& conn, std::int64_t keep) {
    const std::int64_t last = std::min<std::int64_t>(req.rangeLast, kLength - 1);
    conn.send(RangeHead(206, req.rangeFirst, last, kLength, last - req.rangeFirst + 1));
    // Pieces are at most 16384 bytes, and the last is cut so exactly keep bytes go out: keep
    // 200000 is 12 full pieces and one of 3392.
    for (std::int64_t at = req.rangeFirst; at < req.rangeFirst + keep; at += 16384) {
      conn.send(std::string_view(data).substr(at, std::min<std::int64_t>(16384, req.rangeFirst + keep - at)));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    conn.close();
  };
  // Refused replies leave nothing written and need a second request. Replies that filled the whole
  // segment before failing leave DownloadedPos at EndPos, so the resume needs no request.
  const Case cases[] = {
      {"exact range", 2, [&](auto& r, auto& c) { qmtest::ServeFileBytes(r, c, data); }, TaskDone, kSegmentSize, true,
       nullptr, false},
      {"last segment, server stops one short of EndPos", 3, [&](auto& r, auto& c) { qmtest::ServeFileBytes(r, c, data); },
       TaskDone, kSegmentSize, true, nullptr, false},
      {"sends past the range", 2, [&](auto& r, auto& c) { sendRange(r, c, 100, -1); }, TaskFailed, kSegmentSize, true,
       " Write Error. Task id", false},
      {"dropped mid-segment", 2, [&](auto& r, auto& c) { sendRange(r, c, 0, 300000); }, TaskFailed, 300000, false,
       nullptr, true},
      {"dropped one byte short", 2, [&](auto& r, auto& c) { sendRange(r, c, 0, kSegmentSize - 1); }, TaskFailed,
       kSegmentSize - 1, false, nullptr, true},
      {"drip-fed, dropped one byte short", 2, [&](auto& r, auto& c) { drip(r, c, kSegmentSize - 1); }, TaskFailed,
       kSegmentSize - 1, false, nullptr, true},
      {"drip-fed, dropped mid-segment", 2, [&](auto& r, auto& c) { drip(r, c, 200000); }, TaskFailed, 200000, false,
       nullptr, true},
      {"whole file for a range at 0", 1,
       [&](auto&, auto& c) { c.send(TestHttpServer::Response(200, data, {}, "application/octet-stream")); },
       TaskFailed, kSegmentSize, true, " Write Error. Task id", false},
      {"whole file for a range inside", 2,
       [&](auto&, auto& c) { c.send(TestHttpServer::Response(200, data, {}, "application/octet-stream")); },
       TaskFailed, 0, false, " Segment reply refused: task 2, status 200", true},
      {"range starting elsewhere", 2,
       [&](auto& r, auto& c) {
         // The Content-Range starts ten bytes before the asked range, so for segment 2 it begins
         // at 1048566, the number the refusal line reports.
         c.send(RangeHead(206, r.rangeFirst - 10, r.rangeLast, kLength, r.rangeLast - r.rangeFirst + 11));
         c.send(data.substr(r.rangeFirst - 10, r.rangeLast - r.rangeFirst + 11));
       },
       TaskFailed, 0, false, " Segment reply refused: task 2, status 206, starts at 1048566", true},
      {"Content-Range total differs", 2,
       [&](auto& r, auto& c) {
         // Only the total differs, one below the task's ContentLength; nothing may be written.
         c.send(RangeHead(206, r.rangeFirst, r.rangeLast, kLength - 1, r.rangeLast - r.rangeFirst + 1));
         c.send(data.substr(r.rangeFirst, r.rangeLast - r.rangeFirst + 1));
       },
       TaskFailed, 0, false, "HeaderCallback error1: 3145728 != Content-Range: bytes 1048576-2097151/3145727", true},
      {"error page", 2, [&](auto&, auto& c) { c.send(TestHttpServer::Response(404, "<html>gone</html>")); }, TaskFailed,
       0, false, " Segment reply refused: task 2, status 404", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the first request gets the fault; the counter also lets the resume check how many
    // requests it made.
    std::atomic<int> calls{0};
    TestHttpServer server([&](const HttpRequest& req, HttpConnection& conn) {
      if (calls++ == 0)
        c.fault(req, conn);
      else
        qmtest::ServeFileBytes(req, conn, data);
    });
    WorkerRig rig;
    dltest::LogLines log;
    CDownloadTask& task = rig.give(c.segment, server.origin() + "/pkg.bin");
    const std::int64_t start = task.StartPos;
    // The last segment's EndPos equals kLength, one past its last byte, so its size is kLength -
    // start rather than EndPos - start + 1; both give 1048576 here.
    const std::int64_t segmentSize = task.isLastSegment() ? kLength - start : task.EndPos - start + 1;

    rig.run();
    EXPECT_EQ(task.TaskStatus, c.status);
    // A failed request counts once in RequestTimes; a clean run leaves it at 0.
    EXPECT_EQ(task.RequestTimes, c.status == TaskFailed ? 1 : 0);
    EXPECT_EQ(task.DownloadedPos == task.EndPos, c.atEnd);
    if (!c.atEnd) {
      // Usually start plus the bytes written, but one lower after a drop exactly one byte short.
      // For segment 2 with 1048575 bytes written this expects 2097150, since 2097151 would equal
      // EndPos and mark the segment finished.
      EXPECT_EQ(task.DownloadedPos, start + c.written - (c.written == segmentSize - 1 ? 1 : 0));
    }
    const std::string file = rig.file();
    // The written bytes match the source, nothing after them is non-zero, and the first non-zero
    // byte is at start (or there is none), so no byte landed outside its place.
    EXPECT_EQ(file.substr(start, c.written), data.substr(start, c.written));
    EXPECT_EQ(file.find_first_not_of('\0', start + c.written), std::string::npos);
    EXPECT_EQ(file.find_first_not_of('\0'), c.written > 0 ? start : std::string::npos);
    if (c.logged) {
      EXPECT_TRUE(log.contains(c.logged));
    }

    // The next request for the task completes it, asking only for what is missing.
    const std::int64_t resumeAt = task.DownloadedPos;
    const int before = calls;
    rig.again();
    rig.run();
    EXPECT_EQ(task.TaskStatus, TaskDone);
    EXPECT_EQ(task.DownloadedPos, task.EndPos);
    // Segments already at EndPos complete without contacting the server; the rest make exactly one
    // request, starting at the position the failed run left.
    EXPECT_EQ(calls - before, c.secondRequest ? 1 : 0);
    if (c.secondRequest) {
      EXPECT_EQ(server.requests().back().rangeFirst, resumeAt);
    }
    const std::string repaired = rig.file();
    // After the repair the whole segment matches the source, and the bytes past it stay zero.
    EXPECT_EQ(repaired.substr(start, segmentSize), data.substr(start, segmentSize));
    EXPECT_EQ(repaired.find_first_not_of('\0', start + segmentSize), std::string::npos);
  }
}

// Feeds header lines to the segment header hook as libcurl would, one call per line.
std::vector<std::size_t> Feed(CDownloadThread& worker, const std::vector<std::string>& lines) {
  std::vector<std::size_t> accepted;
  for (std::string line : lines) {
    line += "\r\n";
    // Size 1 and the line length as count mirror libcurl's call; the tests read any return above
    // zero as acceptance.
    accepted.push_back(CLibcurlTool::HeaderCallback(line.data(), 1, line.size(), static_cast<ISegmentSink*>(&worker)));
  }
  return accepted;
}

TEST(SegmentHeaderHook, KeepsACdnTrailOnlyWhereItDiffersFromTheProbe) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> replies;  // header lines of consecutive replies
    const char* trail;
  } cases[] = {
      {"same edge and cache status as the probe", {{"CF-Cache-Status: HIT", "CF-RAY: 8f00aa-LHR"}}, ""},
      {"another edge", {{"CF-Cache-Status: MISS", "CF-RAY: 8f00aa-FRA"}}, "FRA/MISS"},
      {"probe's edge first, another later", {{"CF-Cache-Status: HIT", "CF-RAY: 1-LHR"}, {"CF-Cache-Status: MISS", "CF-RAY: 2-FRA"}},
       "FRA/MISS"},
      {"no CDN headers", {{"Server: nginx", "Content-Length: 5"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkerRig rig;
    // Port 1 is never contacted: the hook is fed directly and run() is not called.
    CDownloadTask& task = rig.give(2, "http://127.0.0.1:1/x");
    task.m_strCdnProbe = "LHR/HIT";
    for (const auto& reply : c.replies)
      for (std::size_t accepted : Feed(rig.worker(), reply)) EXPECT_GT(accepted, 0u);
    // The probe saw LHR/HIT. A trail is kept only from a reply that differs from it, and a
    // differing later reply still counts after a matching earlier one.
    EXPECT_EQ(task.m_strCdnTrail, c.trail);
  }
}

TEST(SegmentHeaderHook, ContentRangeMustCarryTheFileLength) {
  struct Case {
    std::int64_t known;  // the task's idea of the file length (0: unknown)
    const char* line;
    bool accepted;
    const char* logged;
  } cases[] = {
      {kLength, "Content-Range: bytes 0-1048575/3145728", true, nullptr},
      {kLength, "Content-Range: bytes 0-1048575/3145727", false, "HeaderCallback error1: 3145728 != Content-Range"},
      {kLength, "Content-Range: bytes 0-1048575/*", false, "HeaderCallback error1: "},
      {kLength, "Content-Range: bytes 0-1048575", false, "HeaderCallback error2: Content-Range: bytes 0-1048575"},
      {kLength, "content-range: bytes 0-1048575/3145727", false, "HeaderCallback error1: 3145728 != content-range"},
      {0, "Content-Range: bytes 0-1048575/5", true, nullptr},
  };
  // Covers a lower-case header name, a '*' total and a missing total, the last logged as error2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WorkerRig rig;
    CDownloadTask& task = rig.give(1, "http://127.0.0.1:1/x");
    // Replaces the kLength that give set; with 0 the total goes unchecked, so even /5 is accepted.
    task.ContentLength = c.known;
    dltest::LogLines log;
    EXPECT_EQ(Feed(rig.worker(), {c.line})[0] > 0, c.accepted);
    if (c.logged) {
      EXPECT_TRUE(log.contains(c.logged));
    }
  }
}

}  // namespace
