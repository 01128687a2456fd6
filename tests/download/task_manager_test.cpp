/*
 * Tests the task queue and the download task manager: queue order and requeueing, cutting a probed
 * length into segments, and the HEAD probe's redirects, CDN result and retry reporting. It also
 * covers the XML resume record. Probes go to local servers that answer with a Content-Length and
 * no body, and m_nProbeRetryMs is set to 1 to keep retry waits short. The ResumeRecord fixture
 * writes records by hand to check that checkTaskInfo grades damage and that loadDownloadTask falls
 * back to fresh tasks for this run's address. Saving is checked for its layout, for a consistent
 * pair while a task finishes, and for keeping the old record when writing fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

#include "download/download_task_manager.h"
#include "download/error_codes.h"
#include "download_test_helpers.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "telemetry/event_recorder.h"

namespace {

using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::TestHttpServer;

std::unique_ptr<CDownloadTask> MakeTask(int id, int status) {
  // Only id and status are set; the queue tests need nothing else.
  auto t = std::make_unique<CDownloadTask>();
  t->TaskId = id;
  t->TaskStatus = status;
  return t;
}

std::vector<int> Ids(const std::deque<CTask*>& tasks) {
  std::vector<int> ids;
  for (const CTask* t : tasks) ids.push_back(t->TaskId);
  return ids;
}

std::vector<int> Ids(const std::vector<CTask*>& tasks) { return Ids(std::deque<CTask*>(tasks.begin(), tasks.end())); }

// Answers every HEAD with the given length and no body.
void HeadWithLength(const HttpRequest&, HttpConnection& conn, std::int64_t length, const std::string& extra = {}) {
  conn.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n" + extra + "\r\n");
}

TEST(TaskQueue, HandsOutOldestFirstAndRequeuesFailuresInListOrder) {
  CTaskManager m;
  m.addTask(MakeTask(1, TaskNew));
  m.addTask(MakeTask(2, TaskDone));
  m.addTask(MakeTask(3, TaskFailed));
  m.addTask(MakeTask(4, TaskRunning));  // a record saved mid-request: waits like any other
  // Only the done task goes straight to the active list; new, failed and running ones wait in the
  // order added.
  EXPECT_EQ(Ids(m.waitingQueue()), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(Ids(m.activeList()), (std::vector<int>{2}));
  // Both adders refuse a null task with 0.
  EXPECT_EQ(m.addToQueue(nullptr), 0);
  EXPECT_EQ(m.addToActive(nullptr), 0);

  // takeTask hands out from the front of the queue and appends each task to the active list, which
  // then reads 2, 1, 3, 4; a fourth call finds the queue empty.
  CTask* a = m.takeTask();
  CTask* b = m.takeTask();
  CTask* c = m.takeTask();
  EXPECT_EQ(m.takeTask(), nullptr);
  EXPECT_EQ(a->TaskId, 1);
  EXPECT_EQ(c->TaskStatus, TaskRunning);
  EXPECT_EQ(Ids(m.activeList()), (std::vector<int>{2, 1, 3, 4}));
  EXPECT_TRUE(m.hasUnfinished());

  b->TaskStatus = TaskFailed;
  a->TaskStatus = TaskFailed;
  c->TaskStatus = TaskDone;
  // Failures were marked 3 before 1, yet they return in active-list order, 1 then 3, while the
  // done tasks stay active.
  m.requeueFailed();
  EXPECT_EQ(Ids(m.waitingQueue()), (std::vector<int>{1, 3}));
  EXPECT_EQ(Ids(m.activeList()), (std::vector<int>{2, 4}));

  while (CTask* t = m.takeTask()) t->TaskStatus = TaskDone;
  // With every task done, nothing is requeued and hasUnfinished turns false.
  m.requeueFailed();
  EXPECT_FALSE(m.hasUnfinished());
  m.clearTasks();
  EXPECT_EQ(m.TasksCount, 0);
  EXPECT_TRUE(m.allTasks().empty());
}

TEST(TaskGeneration, CutsTheFileIntoMebibyteSegmentsTheLastEndingAtTheLength) {
  struct Case {
    std::int64_t length;
    std::vector<std::pair<std::int64_t, std::int64_t>> segments;
  } cases[] = {
      {1, {{0, 1}}},
      {500000, {{0, 500000}}},
      {1048576, {{0, 1048576}}},
      {2621440, {{0, 1048575}, {1048576, 2621440}}},
      {3145728, {{0, 1048575}, {1048576, 2097151}, {2097152, 3145728}}},
  };
  // Each pair is StartPos and EndPos. Segments are 1048576 bytes with inclusive ends, but the last
  // ends at the length itself. So 2621440 gives 0-1048575 and 1048576-2621440, and a file of at
  // most one mebibyte is the single segment 0 to its length.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TestHttpServer server([&](const HttpRequest& req, HttpConnection& conn) { HeadWithLength(req, conn, c.length); });
    CDownloadTaskManager m(server.origin() + "/f.bin", "local.bin", "local.bin.xml");
    ASSERT_EQ(m.generateDownloadTask(""), ErrSuccess);
    EXPECT_EQ(m.ContentLength, c.length);
    ASSERT_EQ(m.TasksCount, static_cast<int>(c.segments.size()));
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
      const CDownloadTask* t = m.task(i);
      EXPECT_EQ(t->StartPos, c.segments[i].first);
      EXPECT_EQ(t->EndPos, c.segments[i].second);
      EXPECT_EQ(t->DownloadedPos, t->StartPos);
      // Ids count from 1, and every task carries the whole length and the local path.
      EXPECT_EQ(t->TaskId, static_cast<int>(i + 1));
      EXPECT_EQ(t->ContentLength, c.length);
      EXPECT_EQ(t->LocalPath, "local.bin");
    }
  }
}

TEST(TaskGeneration, ProbeFollowsRedirectsAndReportsItsCdnAndTries) {
  std::string origin;  // set before the first request
  // /start redirects to an absolute /gate URL whose query itself holds an address ending in /hop,
  // so /gate is matched as a prefix. Relative Locations then lead to /hop and /final.bin, the only
  // reply with a length and CDN headers.
  TestHttpServer server([&origin](const HttpRequest& req, HttpConnection& conn) {
    if (req.target == "/start")
      conn.send("HTTP/1.1 302 Found\r\nLocation: " + origin + "/gate?back_url=" + origin +
                "/hop\r\nContent-Length: 0\r\n\r\n");
    else if (req.target.rfind("/gate", 0) == 0)
      conn.send("HTTP/1.1 302 Found\r\nLocation: /hop\r\nContent-Length: 0\r\n\r\n");
    else if (req.target == "/hop")
      conn.send("HTTP/1.1 302 Found\r\nLocation: /final.bin\r\nContent-Length: 0\r\n\r\n");
    else
      HeadWithLength(req, conn, 2621440, "CF-Cache-Status: HIT\r\nCF-RAY: 8a8a8a8a-AMS\r\n");
  });
  // Assigned after the server exists but before any request; the handler captures it by reference.
  origin = server.origin();
  telemetry::ScopedEventRecorder events;
  dltest::LogLines log;
  CDownloadTaskManager m(server.origin() + "/start", "local.bin", "local.bin.xml");
  ASSERT_EQ(m.generateDownloadTask("Download"), ErrSuccess);
  EXPECT_EQ(m.remotePath(), server.origin() + "/final.bin");
  EXPECT_EQ(m.task(1)->RemotePath, server.origin() + "/final.bin");
  // The edge from CF-RAY and the CF-Cache-Status value make the probe result AMS/HIT, given to the
  // first task.
  EXPECT_EQ(m.task(0)->m_strCdnProbe, "AMS/HIT");
  EXPECT_TRUE(log.contains(" Cdn result: HIT, AMS"));
  // With the label "Download" the result of each of the five tries is logged and recorded; the
  // first try succeeds, so the other slots read Null.
  EXPECT_TRUE(log.contains(" GetSize: Download, Success/Null/Null/Null/Null"));
  const auto recorded = events.events();
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back(), (telemetry::RecordedEvent{"Other", "Download", "Success/Null/Null/Null/Null", false}));
  EXPECT_NE(std::find(recorded.begin(), recorded.end(), telemetry::RecordedEvent{"Download", "3.CDNStatus", "AMS/HIT", false}),
            recorded.end());
}

TEST(TaskGeneration, ProbeTakesHeaderNamesOnlyAtLineStartsAndResolvesEveryRelativeLocation) {
  TestHttpServer server([](const HttpRequest& req, HttpConnection& conn) {
    // The Location carries an absolute URL inside its query, yet it must be resolved as a path on
    // this server. The final reply mentions Content-Length inside other header names and values.
    if (req.target == "/start")
      conn.send("HTTP/1.1 302 Found\r\nLocation: /dl?src=https://elsewhere.invalid/p.exe\r\nContent-Length: 0\r\n\r\n");
    else
      HeadWithLength(req, conn, 3145733,
                     "Access-Control-Expose-Headers: Content-Range, Content-Length\r\nX-Original-Content-Length: 7\r\n");
  });
  CDownloadTaskManager m(server.origin() + "/start", "local.bin", "local.bin.xml");
  ASSERT_EQ(m.generateDownloadTask(""), ErrSuccess);
  EXPECT_EQ(m.remotePath(), server.origin() + "/dl?src=https://elsewhere.invalid/p.exe");
  // 3145733 comes from the real Content-Length line, not from Access-Control-Expose-Headers or the
  // 7 of X-Original-Content-Length.
  EXPECT_EQ(m.ContentLength, 3145733);
}

TEST(TaskGeneration, ALengthBeyondTheEngineIsNoLength) {
  TestHttpServer server([](const HttpRequest& req, HttpConnection& conn) {
    // 2^31, 2147483648, is refused as too large, so the probe ends as if it found no length and no
    // tasks are made.
    HeadWithLength(req, conn, std::int64_t{1} << 31);
  });
  dltest::LogLines log;
  CDownloadTaskManager m(server.origin() + "/huge.bin", "local.bin", "local.bin.xml");
  m.m_nProbeRetryMs = 1;
  EXPECT_EQ(m.generateDownloadTask(""), ErrGetContentLength);
  EXPECT_TRUE(m.allTasks().empty());
  // The line as it is known, the reason on a line of its own.
  EXPECT_TRUE(log.hasLine(" Get Contentlength = 0"));
  EXPECT_TRUE(log.hasLine(" Get Contentlength error: length 2147483648 too large"));
}

TEST(TaskGeneration, FailedProbesGiveNoTasksAndTheRightCode) {
  TestHttpServer loop([](const HttpRequest& req, HttpConnection& conn) {
    conn.send("HTTP/1.1 302 Found\r\nLocation: " + std::string(req.target == "/a" ? "/b" : "/a") +
              "\r\nContent-Length: 0\r\n\r\n");
  });
  TestHttpServer missing([](const HttpRequest& req, HttpConnection& conn) {
    conn.send(TestHttpServer::Response(404, req.method == "HEAD" ? "" : "not here"));
  });
  int closedPort;
  {
    // The server is destroyed at the end of the block; the second case then connects to the port
    // it had.
    TestHttpServer gone([](const HttpRequest&, HttpConnection&) {});
    closedPort = gone.port();
  }
  // tries is the logged list of the five tries' results. Only the redirect loop ends with its own
  // code; the other two end as no content length.
  struct Case {
    std::string url;
    const char* label;
    int result;
    const char* tries;
  } cases[] = {
      {loop.origin() + "/a", "Download", ErrTooManyRedirects, "error:47/error:47/error:47/error:47/error:47"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", "", ErrGetContentLength,
       "error:7/error:7/error:7/error:7/error:7"},
      {missing.origin() + "/x", "", ErrGetContentLength, "error:0/error:0/error:0/error:0/error:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    telemetry::ScopedEventRecorder events;
    dltest::LogLines log;
    CDownloadTaskManager m(c.url, "local.bin", "local.bin.xml");
    m.m_nProbeRetryMs = 1;
    EXPECT_EQ(m.generateDownloadTask(c.label), c.result);
    EXPECT_TRUE(m.allTasks().empty());
    EXPECT_TRUE(log.contains(std::string(" GetSize: ") + c.label + ", " + c.tries));
    EXPECT_TRUE(log.contains(" [Error]: Get ContentLength Fail, tried 5 times"));
    // A telemetry event is recorded only when a label is given.
    EXPECT_EQ(events.events().size(), *c.label ? 1u : 0u);
  }
  // Each of the five tries gives up after ten probes of at most six requests.
  EXPECT_LE(loop.requestCount(), 5u * 10u * 6u);
}

class ResumeRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    // serverLength is read through this at every request.
    server = std::make_unique<TestHttpServer>([this](const HttpRequest& req, HttpConnection& conn) {
      HeadWithLength(req, conn, serverLength);
    });
    local = (dir.path() / "pkg.bin").string();
    record = local + ".xml";
  }

  std::unique_ptr<CDownloadTaskManager> Manager() {
    auto m = std::make_unique<CDownloadTaskManager>(server->origin() + "/pkg.bin", local, record);
    m->m_nProbeRetryMs = 1;
    return m;
  }

  // A minimal, unindented record with DownloadTime 1500. Length and count default to the
  // three-segment file, so cases change only what they damage.
  std::string RecordWith(const std::string& tasks, std::int64_t length = 3145728, int count = 3) {
    return "<TaskInfo>\n<TasksCount>" + std::to_string(count) + "</TasksCount>\n<ContentLength>" +
           std::to_string(length) + "</ContentLength>\n<DownloadTime>1500</DownloadTime>\n" + tasks + "</TaskInfo>\n";
  }

  static std::string Task(std::int64_t start, std::int64_t end, std::int64_t pos, int status, int id, int requests = 0) {
    return "<Task><StartPos>" + std::to_string(start) + "</StartPos><EndPos>" + std::to_string(end) +
           "</EndPos><DownloadedPos>" + std::to_string(pos) + "</DownloadedPos><RemotePath>http://old/pkg.bin</RemotePath>"
           "<LocalPath/><TaskStatus>" + std::to_string(status) + "</TaskStatus><TaskId>" + std::to_string(id) +
           "</TaskId><RequestTimes>" + std::to_string(requests) + "</RequestTimes></Task>\n";
  }

  qmtest::TempDir dir;
  std::int64_t serverLength = 3145728;
  std::unique_ptr<TestHttpServer> server;
  std::string local, record;
};

TEST_F(ResumeRecord, SavedRecordIsIndentedXmlThatRestoresTheTasks) {
  auto m = Manager();
  ASSERT_EQ(m->generateDownloadTask(""), ErrSuccess);
  m->task(0)->DownloadedPos = 1048575;
  m->task(0)->TaskStatus = TaskDone;
  m->task(1)->DownloadedPos = 1500000;
  m->task(1)->TaskStatus = TaskRunning;  // handed out when saved
  m->task(1)->RequestTimes = 7;
  // The saved and restored time is 4321, so generation left it at 0.
  m->addDownloadTime(4321);
  ASSERT_EQ(m->saveTaskInfo(), 1);
  // Saving leaves no .tmp file behind.
  EXPECT_FALSE(std::filesystem::exists(record + ".tmp"));

  const std::string text = dltest::ReadFile(record);
  // Elements are indented four spaces per level, one per line.
  EXPECT_EQ(text.rfind("<TaskInfo>\n    <TasksCount>3</TasksCount>\n    <ContentLength>3145728</ContentLength>\n"
                       "    <DownloadTime>4321</DownloadTime>\n    <Task>\n        <StartPos>0</StartPos>\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("<RemotePath>" + server->origin() + "/pkg.bin</RemotePath>"), std::string::npos);

  auto restored = Manager();
  ASSERT_EQ(restored->loadDownloadTask(""), ErrSuccess);
  EXPECT_EQ(restored->ContentLength, 3145728);
  EXPECT_EQ(restored->DownloadTime, 4321);
  // The task saved as running goes back to the queue like any unfinished one; only the done task
  // starts active.
  EXPECT_EQ(Ids(restored->waitingQueue()), (std::vector<int>{2, 3}));
  EXPECT_EQ(Ids(restored->activeList()), (std::vector<int>{1}));
  EXPECT_EQ(restored->task(1)->DownloadedPos, 1500000);
  // RequestTimes of 7 is not carried over, ContentLength comes from the record, and the CDN probe
  // starts empty.
  EXPECT_EQ(restored->task(1)->RequestTimes, 0);
  EXPECT_EQ(restored->task(1)->ContentLength, 3145728);
  EXPECT_EQ(restored->task(1)->m_strCdnProbe, "");
}

TEST_F(ResumeRecord, DamagedOrForeignRecordsAreReplacedByFreshTasks) {
  const std::string good = Task(0, 1048575, 1048575, 1, 1) + Task(1048576, 2097151, 1048576, 0, 2) +
                           Task(2097152, 3145728, 2097152, 0, 3);
  // From the cases, checkTaskInfo gives 1 for a consistent record and 2 for a length other than
  // the server's or unparseable text. It gives 3 when segments, positions, statuses or counts do
  // not fit together.
  struct Case {
    const char* what;
    std::string record;
    int check;  // checkTaskInfo on the restored tasks
  } cases[] = {
      {"consistent", RecordWith(good), 1},
      {"another length", RecordWith(good, 4194304), 2},
      {"gap in the segments",
       RecordWith(Task(0, 1048575, 0, 0, 1) + Task(1048576, 2097151, 1048576, 0, 2) + Task(3145728, 3145728, 3145728, 0, 4)),
       3},
      {"last ends short", RecordWith(Task(0, 1048575, 0, 0, 1) + Task(1048576, 2097151, 1048576, 0, 2) +
                                     Task(2097152, 3145727, 2097152, 0, 3)),
       3},
      {"position outside its segment",
       RecordWith(Task(0, 1048575, 0, 0, 1) + Task(1048576, 2097151, 3000000, 0, 2) + Task(2097152, 3145728, 2097152, 0, 3)),
       3},
      {"done but not complete",
       RecordWith(Task(0, 1048575, 10, 1, 1) + Task(1048576, 2097151, 1048576, 0, 2) + Task(2097152, 3145728, 2097152, 0, 3)),
       3},
      {"count disagrees", RecordWith(good, 3145728, 5), 3},
      {"no tasks", RecordWith("", 3145728, 0), 3},
      {"not xml", "<TaskInfo><TasksCount>3", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dltest::WriteFile(record, c.record);
    auto m = Manager();
    m->readTaskInfo();
    EXPECT_EQ(m->checkTaskInfo(), c.check);

    dltest::LogLines log;
    auto loaded = Manager();
    // Loading succeeds even from a bad record: it logs the error and makes three fresh tasks
    // instead.
    ASSERT_EQ(loaded->loadDownloadTask(""), ErrSuccess);
    EXPECT_EQ(log.contains(" taskinfo file error"), c.check != 1);
    EXPECT_EQ(log.contains(" Load tasks from file success!"), c.check == 1);
    ASSERT_EQ(loaded->allTasks().size(), 3u);
    // Fresh tasks start at their beginnings. Fresh and restored tasks alike go to this run's
    // address, not to the record's (a signed address there may have expired).
    for (std::size_t i = 0; i < 3; ++i) {
      if (c.check != 1) {
        EXPECT_EQ(loaded->task(i)->DownloadedPos, loaded->task(i)->StartPos);
      }
      EXPECT_EQ(loaded->task(i)->RemotePath, server->origin() + "/pkg.bin");
    }
  }
}

// A worker finishing a task writes its position, then its status. A save between the worker's two
// writes must not record the status of after with the position of before: the next run would reject
// the record and fetch the whole file again.
TEST_F(ResumeRecord, ASaveWhileATaskFinishesRecordsAConsistentPair) {
  auto m = Manager();
  ASSERT_EQ(m->generateDownloadTask(""), ErrSuccess);
  CDownloadTask& finishing = *m->task(1);
  finishing.DownloadedPos = 1500000;
  finishing.TaskStatus = TaskRunning;
  // The hook runs between the save's two reads of a task's progress. For the finishing task it
  // applies the worker's two writes there, position then status.
  m->m_betweenProgressReads = [&](CDownloadTask& t) {
    if (&t != &finishing) return;
    t.DownloadedPos = t.EndPos;
    t.TaskStatus = TaskDone;
  };
  ASSERT_EQ(m->saveTaskInfo(), 1);

  auto restored = Manager();
  restored->readTaskInfo();
  ASSERT_EQ(restored->allTasks().size(), 3u);
  const CDownloadTask& saved = *restored->task(1);
  // A done status may only be saved with the position at EndPos; a running status fits any
  // position.
  EXPECT_TRUE(saved.TaskStatus != TaskDone || saved.DownloadedPos == saved.EndPos)
      << "status " << saved.TaskStatus << " at " << saved.DownloadedPos;
  EXPECT_EQ(restored->checkTaskInfo(), 1);
}

// Numbers in a record are checked before any arithmetic is done with them.
TEST_F(ResumeRecord, OutOfRangeNumbersAreDamageNotArithmetic) {
  const std::int64_t top = std::numeric_limits<std::int64_t>::max();
  const std::string rest = Task(1048576, 2097151, 1048576, 0, 2) + Task(2097152, 3145728, 2097152, 0, 3);
  struct Case {
    const char* what;
    std::string record;
  } cases[] = {
      {"first segment ends at the largest number", RecordWith(Task(0, top, 0, 0, 1) + rest)},
      {"last segment ends at the largest number",
       RecordWith(Task(0, 1048575, 0, 0, 1) + Task(1048576, 2097151, 1048576, 0, 2) + Task(2097152, top, 2097152, 0, 3))},
      {"segment ends before it starts", RecordWith(Task(0, -2, 0, 0, 1) + rest)},
      {"lowest task id", RecordWith(Task(0, 1048575, 0, 0, std::numeric_limits<int>::min()) + rest)},
      {"negative download time",
       "<TaskInfo><TasksCount>3</TasksCount><ContentLength>3145728</ContentLength><DownloadTime>-5</DownloadTime>" +
           Task(0, 1048575, 0, 0, 1) + rest + "</TaskInfo>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dltest::WriteFile(record, c.record);
    auto m = Manager();
    m->readTaskInfo();
    // Each case must grade as damage (3), including ends at the largest value and the lowest id,
    // rather than taking part in arithmetic.
    EXPECT_EQ(m->checkTaskInfo(), 3);
  }

  // A time the record may hold adds up without wrapping around.
  dltest::WriteFile(record, "<TaskInfo><TasksCount>3</TasksCount><ContentLength>3145728</ContentLength><DownloadTime>" +
                                std::to_string(top) + "</DownloadTime>" + Task(0, 1048575, 0, 0, 1) + rest + "</TaskInfo>");
  auto m = Manager();
  ASSERT_EQ(m->loadDownloadTask(""), ErrSuccess);
  EXPECT_EQ(m->DownloadTime, top);
  // Adding 1000 to the largest value leaves it at that value instead of wrapping negative.
  EXPECT_EQ(m->addDownloadTime(1000), top);
}

TEST_F(ResumeRecord, AFailedSaveLeavesTheOldRecordWhole) {
  auto m = Manager();
  ASSERT_EQ(m->generateDownloadTask(""), ErrSuccess);
  ASSERT_EQ(m->saveTaskInfo(), 1);
  const std::string before = dltest::ReadFile(record);

  std::filesystem::create_directory(record + ".tmp");  // the temporary file cannot be made
  m->task(0)->DownloadedPos = 5000;
  dltest::LogLines log;
  // A failed save still returns 1, but only logs; the old record stays byte for byte.
  EXPECT_EQ(m->saveTaskInfo(), 1);
  EXPECT_EQ(dltest::ReadFile(record), before);
  EXPECT_TRUE(log.contains(" Save taskinfo fail: "));

  // With no tasks (nothing learned) an existing record is not overwritten by an empty one.
  CDownloadTaskManager empty(server->origin() + "/pkg.bin", local, record);
  // The return value is not checked; only the untouched file matters here.
  empty.saveTaskInfo();
  EXPECT_EQ(dltest::ReadFile(record), before);
}

}  // namespace
