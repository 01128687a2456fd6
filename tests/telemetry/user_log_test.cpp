// The queue and sender end to end: what reaches the measurement service and the collector.
#include <thread>

#include "platform/named_mutex.h"
#include "support/log_capture.h"
#include "telemetry/event_names.h"
#include "user_log_fixture.h"

namespace {

using UserLog = UserLogFixture;
using qmtest::ParamOf;

// A compact view of one funnel record, so an expected sequence can be written as a list and
// compared in one step.
struct Funnel {
  std::string func;
  int step;
  std::string action;
  int kit;
};

// Pairs each action with the kit type at the same index, so kits needs at least as many entries as
// actions.
std::vector<Funnel> Summary(const std::vector<Json::Value>& actions, const std::vector<Json::Value>& kits) {
  std::vector<Funnel> out;
  for (std::size_t i = 0; i < actions.size(); ++i)
    out.push_back({actions[i]["core_func_name"].asString(), actions[i]["func_step"].asInt(),
                   actions[i]["event_action"].asString(), kits[i].asInt()});
  return out;
}

// Reads common.kit_type from each collector body, in request order.
std::vector<Json::Value> Kits(const qmtest::FakeService& collector) {
  std::vector<Json::Value> out;
  for (const auto& r : collector.requests()) {
    Json::Value v;
    Json::Reader().parse(r.body, v);
    out.push_back(v["common"]["kit_type"]);
  }
  return out;
}

bool operator==(const Funnel& a, const Funnel& b) {
  return a.func == b.func && a.step == b.step && a.action == b.action && a.kit == b.kit;
}

// Lets gtest print a Funnel as func/step/action/kit in failure messages.
void PrintTo(const Funnel& f, std::ostream* os) { *os << f.func << "/" << f.step << "/" << f.action << "/" << f.kit; }

TEST_F(UserLog, ErrorAndCloseEventsDeriveTheirFunnelRecordsInOrder) {
  auto log = Make();
  Base(*log, work);
  struct Event {
    const char* category;
    const char* action;
    const char* label;
  };
  const Event events[] = {
      {"Download", "1.Launch", ""},
      {"Other", "FlowError", "DL010"},
      {"Other", "FlowErrorIsChToolKitErrorCode", "DL011"},
      {"Other", "FlowError", "DL022"},
      {"Other", "FlowErrorIsChToolKitErrorCode", "DL017"},
      {"CrashRate", "Close", "close02"},
      {"CrashRate", "Close", "close02"},
  };
  for (const Event& e : events) EXPECT_EQ(log->LogEvent(e.category, e.action, e.label, false), 0);
  log->WaitThreadForExit();

  std::vector<std::string> expectedGa4;
  for (const Event& e : events) expectedGa4.push_back(e.action);
  EXPECT_EQ(Ga4Actions(), expectedGa4);
  // Each error kind keeps its own funnel: the first FlowError sends CoreFuncStart at step 0 and
  // its code at step 1, the next FlowError takes step 2, and the ChToolKit variant counts
  // separately with kit 2 on its code records. Each close ends both funnels at step 0, so two
  // closes give four ends, while 1.Launch derives no record.
  const std::vector<Funnel> expected = {
      {"FlowError", 0, "CoreFuncStart", 0},
      {"FlowError", 1, "DL010", 0},
      {"FlowIsChToolKitError", 0, "CoreFuncStart", 0},
      {"FlowIsChToolKitError", 1, "DL011", 2},
      {"FlowError", 2, "DL022", 0},
      {"FlowIsChToolKitError", 2, "DL017", 2},
      {"FlowError", 0, "CoreFuncEnd", 0},
      {"FlowIsChToolKitError", 0, "CoreFuncEnd", 0},
      {"FlowError", 0, "CoreFuncEnd", 0},
      {"FlowIsChToolKitError", 0, "CoreFuncEnd", 0},
  };
  EXPECT_EQ(Summary(FunnelActions(), Kits(fakes.collector)), expected);
  // Every derived record has type CoreFuncEvent, category Download and label null, whatever the
  // category of the GA4 event was.
  for (const auto& a : FunnelActions()) {
    EXPECT_EQ(a["event_type"].asString(), "CoreFuncEvent");
    EXPECT_EQ(a["event_category"].asString(), "Download");
    EXPECT_EQ(a["event_label"].asString(), "null");
  }
}

TEST_F(UserLog, ACloseWithoutErrorsSendsOnlyItsHit) {
  auto log = Make();
  Base(*log, work);
  log->LogEvent("CrashRate", "Close", "close01", false);
  log->WaitThreadForExit();
  EXPECT_EQ(Ga4Actions(), std::vector<std::string>{"Close"});
  // With no earlier error there is no funnel to end, so the collector receives nothing.
  EXPECT_EQ(fakes.collector.count(), 0u);
}

TEST_F(UserLog, TheGa4HitCarriesTheInstallersIdentity) {
  // With the UI language id set to 0x1009, the hit reports English as the language and Canada as
  // the country.
  settings.set("platform", "ui_language_id", "0x1009");
  auto log = Make();
  Base(*log, work, true);
  log->LogEvent("Download", "3.Downloading...", "First", false);
  log->WaitThreadForExit();
  ASSERT_EQ(fakes.ga4.count(), 1u);
  const std::string target = fakes.ga4.requests()[0].target;
  // v and cid come ahead of the identity parameters, in this fixed order.
  EXPECT_EQ(qmtest::ParamNames(target),
            (std::vector<std::string>{"v", "cid", "tid", "ep.qm_productname", "ep.qm_productversion", "ep.qm_category",
                                      "ep.qm_action", "ep.qm_label", "en", "ep.cd1", "ep.cd2", "ep.cd3", "ep.cd4",
                                      "ep.cd5", "ep.cd6", "ep.cd7", "ep.cd8"}));
  EXPECT_EQ(ParamOf(target, "tid"), "G-TEST123");
  EXPECT_EQ(ParamOf(target, "ep.qm_productname"), "Downloader");
  EXPECT_EQ(ParamOf(target, "en"), "3.Downloading...");
  EXPECT_EQ(ParamOf(target, "ep.qm_label"), "First");
  EXPECT_EQ(ParamOf(target, "ep.cd2"), "PPC");  // site 2
  EXPECT_EQ(ParamOf(target, "ep.cd3"), "Bing");
  EXPECT_EQ(ParamOf(target, "ep.cd4"), "Prod & Co \xc3\xa9");
  EXPECT_EQ(ParamOf(target, "ep.cd5"), "Canada");
  EXPECT_EQ(ParamOf(target, "ep.cd6"), "English");
  EXPECT_EQ(ParamOf(target, "ep.cd8"), "0");  // a toolkit
  EXPECT_EQ(ParamOf(target, "ep.cd1"), ParamOf(target, "ep.qm_productversion"));
  const std::string os = ParamOf(target, "ep.cd7");
  // cd7 ends with the word size of the machine running the test, so only that suffix is checked.
  EXPECT_TRUE(os.size() > 6 && (os.substr(os.size() - 6) == " 64bit" || os.substr(os.size() - 6) == " 32bit")) << os;
}

TEST_F(UserLog, ValuesFullOfSeparatorsArriveIntact) {
  auto log = Make();
  Base(*log, work);
  // The label holds the separators of a query string plus multibyte bytes; it must come back
  // unchanged after encoding and decoding.
  const std::string label = "a&b=c#d e/f?g%h+i \xe4\xb8\xad\xe6\x96\x87";
  log->LogEvent("Other", "FlowError", label.c_str(), false);
  log->WaitThreadForExit();
  ASSERT_EQ(fakes.ga4.count(), 1u);
  const std::string target = fakes.ga4.requests()[0].target;
  EXPECT_EQ(ParamOf(target, "ep.qm_label"), label);
  EXPECT_EQ(ParamOf(target, "ep.cd4"), "Prod & Co \xc3\xa9");
  // Seventeen names show that no separator in a value started a new parameter.
  EXPECT_EQ(qmtest::ParamNames(target).size(), 17u) << target;
  ASSERT_EQ(fakes.collector.count(), 2u);
  // The first collector record is the funnel start; the second carries the label as its action.
  EXPECT_EQ(FunnelActions()[1]["event_action"].asString(), label);
}

TEST_F(UserLog, AFailingServiceIsRetriedInFifoOrderWithoutDuplicates) {
  // The first two GA4 requests fail; a failed item goes to the back of the queue instead of being
  // retried at once.
  fakes.ga4.failFirst(2);
  qmtest::LogCapture lines;
  auto log = Make();
  Base(*log, work);
  for (const char* a : {"a1", "a2", "a3"}) log->LogEvent("Download", a, "", false);
  log->WaitThreadForExit();
  // a1 and a2 failed once each and went behind a3.
  EXPECT_EQ(Ga4Actions(), (std::vector<std::string>{"a1", "a2", "a3", "a1", "a2"}));
  // No item reaches its retry limit, so no give-up line is logged.
  EXPECT_EQ(lines.count("retry is max"), 0u);
}

TEST_F(UserLog, AnItemThatAlwaysFailsIsSentFourTimesAndLoggedTwice) {
  fakes.ga4.answer(500, "");
  fakes.collector.answer(502, "");
  qmtest::LogCapture lines;
  auto log = Make();
  Base(*log, work);
  log->LogEvent("Other", "FlowError", "DL002", false);
  log->WaitThreadForExit();
  // One GA4 item is sent four times before it is given up, and each of the two funnel records
  // derived from the error is sent four times as well.
  EXPECT_EQ(fakes.ga4.count(), 4u);
  EXPECT_EQ(fakes.collector.count(), 8u);  // two funnel records, four sends each
  // The expected give-up lines: two for the GA4 item and four for the funnel records, with the
  // return codes the log shows.
  EXPECT_EQ(lines.count("send ga4 fail in ga4 queue, retry is max, retcode = -1, Other###FlowError"), 2u);
  EXPECT_EQ(lines.count("send funnel fail in funnel queue, retry is max, retcode = 302, ###"), 4u);
}

TEST_F(UserLog, AWaitedEventTriesThreeTimesInTheCallersThread) {
  settings.set("endpoints", "ga4", "http://127.0.0.1:1");
  qmtest::LogCapture lines;
  auto log = Make();
  Base(*log, work);
  // A waited send goes out in the caller's thread: with the GA4 endpoint unreachable it returns -3
  // and logs one give-up line.
  EXPECT_EQ(log->LogEvent("Other", "FlowError", "DL019", true), -3);
  EXPECT_EQ(lines.count("send ga4 fail, bWait = true, retry is max, retcode = -3, Other###FlowError"), 1u);
  log->WaitThreadForExit();
  // The funnel records derived from the error still go through the queue, so the exit wait sends
  // them.
  EXPECT_EQ(fakes.collector.count(), 2u);  // its funnel records were still queued
  settings.set("endpoints", "ga4", fakes.ga4.origin());
  // Once the endpoint points back at the fake, a waited send succeeds before the call returns.
  EXPECT_EQ(log->LogEvent("Download", "7.ProgramLaunch", "", true), 0);
  EXPECT_EQ(fakes.ga4.count(), 1u);
}

TEST_F(UserLog, AWaitedFunnelRecordIsSentAtOnce) {
  auto log = Make();
  Base(*log, work);
  // The seventh argument asks to wait, so the record is sent before the call returns and the count
  // is checked without an exit wait.
  EXPECT_EQ(log->AddUserLog_funnel("", "", 0, "Download", "Act", "null", true, false), 0);
  ASSERT_EQ(fakes.collector.count(), 1u);
  const Json::Value a = FunnelActions()[0];
  EXPECT_EQ(a["event_type"].asString(), "event");
  EXPECT_FALSE(a.isMember("core_func_name"));
  EXPECT_FALSE(a.isMember("func_step"));
}

TEST_F(UserLog, ExitDrainsEverythingStillQueued) {
  auto log = Make();
  Base(*log, work);
  // 40 GA4 items and 10 funnel records are queued without waiting; the exit wait must send them
  // all.
  for (int i = 0; i < 40; ++i) log->LogEvent("Download", ("e" + std::to_string(i)).c_str(), "", false);
  for (int i = 0; i < 10; ++i)
    log->AddUserLog_funnel("CoreFuncEvent", "Downloading", i, "Download", "s" + std::to_string(i), "null", false, false);
  EXPECT_TRUE(log->WaitThreadForExit());
  EXPECT_FALSE(log->SenderRunning());
  EXPECT_EQ(fakes.ga4.count(), 40u);
  EXPECT_EQ(fakes.collector.count(), 10u);
  // The funnel steps arrive in the order they were queued.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(FunnelActions()[i]["func_step"].asInt(), i);
}

TEST_F(UserLog, ACollectorThatNeverAnswersDoesNotHoldTheExitPastItsWait) {
  // The collector stops answering and the exit wait is cut to 200 ms, so the wait returns true
  // while the sender is still in its send.
  fakes.collector.setSilent(true);
  auto options = Options();
  options.exitWaitMs = 200;
  auto log = std::make_unique<CSingleUserLog>(options);
  Base(*log, work);
  log->AddUserLog_funnel("CoreFuncEvent", "Downloading", 0, "Download", "CoreFuncStart", "null", false, false);
  while (fakes.collector.count() == 0) std::this_thread::yield();
  EXPECT_TRUE(log->WaitThreadForExit());
  EXPECT_TRUE(log->SenderRunning());
  // Once the collector answers again the sender finishes, and the logger can go.
  fakes.collector.setSilent(false);
  log.reset();
}

TEST_F(UserLog, DisabledTelemetryStartsNothingSendsNothingWritesNothing) {
  // With telemetry disabled no sender thread is started, every entry point returns -99 and
  // galog.json is not written.
  disabled = true;
  auto log = Make();
  EXPECT_FALSE(log->SenderRunning());
  Base(*log, work);
  EXPECT_EQ(log->LogEvent("Download", "1.Launch", "", false), -99);
  EXPECT_EQ(log->LogEvent("Download", "1.Launch", "", true), -99);
  EXPECT_EQ(log->AddUserLog(0, "FlowError", false, 0, nullptr, "DL002", "Other"), -99);
  EXPECT_EQ(log->AddUserLog_funnel("Keypoint", "null", 0, "CorePublicModule", "Start", "null", true, false), -99);
  EXPECT_TRUE(log->WaitThreadForExit());
  // The report fake takes the discovery request, so its count of zero shows the identity step was
  // skipped too.
  EXPECT_EQ(fakes.ga4.count() + fakes.collector.count() + fakes.report.count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(work / "galog.json"));
}

TEST_F(UserLog, ManyThreadsReportingAtOnceLoseNothingAndDuplicateNothing) {
  auto log = Make();
  Base(*log, work);
  // Each of 8 threads logs 25 events; i = 0, 5, 10, 15 and 20 give a FlowError, 5 per thread and
  // 40 in all.
  constexpr int kThreads = 8, kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string label = std::to_string(t) + "-" + std::to_string(i);
        log->LogEvent("Other", i % 5 == 0 ? "FlowError" : "CDNInfor", label.c_str(), false);
      }
    });
  for (auto& t : threads) t.join();
  log->WaitThreadForExit();
  std::multiset<std::string> labels;
  for (const auto& r : fakes.ga4.requests()) labels.insert(ParamOf(r.target, "ep.qm_label"));
  // Each label is unique, so a count of one for every label shows that nothing was lost or sent
  // twice.
  ASSERT_EQ(labels.size(), std::size_t(kThreads * kEach));
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(labels.count(std::to_string(t) + "-" + std::to_string(i)), 1u);
  // Every FlowError got its own step, 1 to 40, once each.
  std::multiset<int> steps;
  for (const auto& a : FunnelActions())
    if (a["event_action"].asString() != "CoreFuncStart") steps.insert(a["func_step"].asInt());
  ASSERT_EQ(steps.size(), 40u);
  for (int s = 1; s <= 40; ++s) EXPECT_EQ(steps.count(s), 1u) << s;
}

TEST_F(UserLog, AGuardHeldElsewhereDropsTheItemsWithoutTrace) {
  auto options = Options();
  // Another thread takes the GA4 guard by name before the log exists, and holds it until release
  // is set.
  platform::NamedMutex holder(options.ga4GuardName);
  std::atomic<bool> held{false}, release{false};
  std::thread other([&] {
    holder.lock();
    held = true;
    while (!release) std::this_thread::yield();
    holder.unlock();
  });
  while (!held) std::this_thread::yield();
  auto log = std::make_unique<CSingleUserLog>(options);
  Base(*log, work);
  // While the guard is held LogEvent still returns 0, but the item is dropped; once the guard is
  // released the next item goes through.
  EXPECT_EQ(log->LogEvent("Download", "lost", "", false), 0);
  release = true;
  other.join();
  EXPECT_EQ(log->LogEvent("Download", "kept", "", false), 0);
  log->WaitThreadForExit();
  EXPECT_EQ(Ga4Actions(), std::vector<std::string>{"kept"});
}

TEST_F(UserLog, TheIdentityIsEstablishedBeforeTheFirstSend) {
  auto log = Make();
  Base(*log, work);
  log->LogEvent("Download", "1.Launch", "", false);
  log->WaitThreadForExit();
  const auto reqs = fakes.report.requests();
  ASSERT_FALSE(reqs.empty());
  // Before its first GA4 hit the log contacts the discovery path, which is the first request the
  // report fake records.
  EXPECT_EQ(reqs[0].target, qmtest::FakeReportingServices::kDiscoveryPath);
}

}  // namespace
