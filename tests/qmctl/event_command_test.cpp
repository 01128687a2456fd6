// qmctl event and qmctl identity against recording fakes of the reporting services.
#include <gtest/gtest.h>

#include <json/json.h>

#include "support/fake_services.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "tool_process.h"

namespace {

class EventCommand : public ::testing::Test {
 protected:
  EventCommand() : settings(dir.path()) {
    // The fixture points the settings at its recording fakes, so any request the tool sends goes
    // to them.
    fakes.pointAt(settings, 20);
    work = dir.path() / "work";
    std::filesystem::create_directories(work);
  }

  // Runs the tool in the working folder (galog.json lands there).
  int Run(const std::vector<std::string>& args, const std::string& tag = "run") {
    tool = std::make_unique<qmctltest::ToolProcess>(dir.path(), tag);
    // The shell gets "sh" as $0 and the work folder as $1; after cd, shift drops $1 and exec runs
    // the tool with its arguments. Files the tool writes relative to where it runs, such as
    // galog.json, therefore land in the work folder.
    tool->wrapIn({"/bin/sh", "-c", "cd \"$1\" && shift && exec \"$@\"", "sh", work.string()});
    return tool->run(args);
  }

  qmtest::TempDir dir;
  qmtest::SettingsOverride settings;
  qmtest::FakeReportingServices fakes;
  std::filesystem::path work;
  std::unique_ptr<qmctltest::ToolProcess> tool;
};

TEST_F(EventCommand, SendsTheHitAndItsFunnelRecordsAndPrintsThemAsTheyLeave) {
  // The label holds URL-reserved characters and a UTF-8 "ü", so the parameter only reads back
  // unchanged if it was encoded in the query and decoded exactly.
  const std::string label = "DL0 &=#\xc3\xbc/%";
  ASSERT_EQ(Run({"event", "Other", "FlowError", label}), 0) << tool->err();
  ASSERT_EQ(fakes.ga4.count(), 1u);
  const std::string target = fakes.ga4.requests()[0].target;
  EXPECT_EQ(qmtest::ParamOf(target, "ep.qm_label"), label);
  EXPECT_EQ(qmtest::ParamOf(target, "ep.qm_category"), "Other");
  EXPECT_EQ(qmtest::ParamOf(target, "tid"), "G-TEST123");
  // The tool prints each request it sends as "> POST" followed by the full address.
  EXPECT_NE(tool->out().find("> POST " + fakes.ga4.origin() + target + "\n"), std::string::npos) << tool->out();

  const auto docs = fakes.collector.requests();
  // An event with a FlowError action sends two records to the collector: a start record at step 0,
  // then a step 1 record carrying the label as its action.
  ASSERT_EQ(docs.size(), 2u);
  Json::Value start, step;
  ASSERT_TRUE(Json::Reader().parse(docs[0].body, start));
  ASSERT_TRUE(Json::Reader().parse(docs[1].body, step));
  EXPECT_EQ(start["actions"]["event_action"].asString(), "CoreFuncStart");
  EXPECT_EQ(start["actions"]["func_step"].asInt(), 0);
  EXPECT_EQ(step["actions"]["event_action"].asString(), label);
  EXPECT_EQ(step["actions"]["func_step"].asInt(), 1);
  EXPECT_EQ(step["actions"]["core_func_name"].asString(), "FlowError");
  // is_new is 1 because this is the first run in a fresh folder.
  EXPECT_EQ(step["common"]["is_new"].asInt(), 1);
  EXPECT_NE(tool->out().find(docs[1].body), std::string::npos);
  // The identity came first, and the first run of the day was recorded.
  EXPECT_EQ(fakes.report.requests().at(0).target, qmtest::FakeReportingServices::kDiscoveryPath);
  const std::string galog = qmctltest::ReadAll(work / "galog.json");
  EXPECT_NE(galog.find("\"version\""), std::string::npos) << galog;
  EXPECT_NE(tool->err().find("CSingleUserLog WaitThreadForExit"), std::string::npos);

  // The same day again: not new.
  ASSERT_EQ(Run({"event", "Download", "1.Launch", ""}, "second"), 0) << tool->err();
  EXPECT_EQ(fakes.ga4.count(), 2u);
  EXPECT_EQ(fakes.collector.count(), 2u);  // no funnel record for a plain event
}

TEST_F(EventCommand, AFailedSendExitsNonZero) {
  // Port 1 on the loopback address has no service, so the send fails, and with --wait the tool
  // exits 5.
  settings.set("endpoints", "ga4", "http://127.0.0.1:1");
  EXPECT_EQ(Run({"event", "--wait", "Other", "FlowError", "DL019"}), 5);
  EXPECT_NE(tool->err().find("send ga4 fail, bWait = true, retry is max, retcode = -3, Other###FlowError"),
            std::string::npos)
      << tool->err();
  EXPECT_EQ(fakes.collector.count(), 2u);  // the funnel records were still delivered

  // A silent collector makes the funnel send fail instead, which also gives exit 5 with its own
  // message.
  fakes.collector.setSilent(true);
  settings.set("endpoints", "ga4", fakes.ga4.origin());
  settings.set("telemetry", "time_divisor", "100");
  EXPECT_EQ(Run({"event", "Other", "FlowError", "DL010"}, "silent"), 5);
  EXPECT_NE(tool->err().find("send funnel fail in funnel queue, retry is max"), std::string::npos) << tool->err();
  fakes.collector.setSilent(false);
}

TEST_F(EventCommand, AutoRunTurnsTelemetryOffEntirely) {
  // The binary is copied into the work folder next to a configuration file that turns on AutoRun.
  std::filesystem::copy_file(QMCTL_PATH, work / "qmctl");
  std::filesystem::permissions(work / "qmctl", std::filesystem::perms::owner_all);
  qmctltest::WriteAll(work / "qm_downloader.cfg", "[Settings]\nAutoRun=1\n");
  tool = std::make_unique<qmctltest::ToolProcess>(dir.path(), "autorun");
  // The two shifts drop the work folder and the tool path that the runner puts first, so the copy
  // in the work folder is the program that runs.
  tool->wrapIn({"/bin/sh", "-c", "dir=$1; shift; shift; cd \"$dir\" && exec \"$dir/qmctl\" \"$@\"", "sh", work.string()});
  // With AutoRun set the tool exits 4. No fake receives a request, no galog.json is written and
  // nothing is printed.
  EXPECT_EQ(tool->run({"event", "Other", "FlowError", "DL010"}), 4) << tool->err();
  EXPECT_EQ(fakes.ga4.count() + fakes.collector.count() + fakes.report.count() + fakes.ipcsv.count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(work / "galog.json"));
  EXPECT_EQ(tool->out(), "");
}

TEST_F(EventCommand, IdentityPrintsGuidAndUserId) {
  ASSERT_EQ(Run({"identity"}), 0) << tool->err();
  const std::string out = tool->out();
  const auto guid = out.find("guid: ");
  ASSERT_NE(guid, std::string::npos) << out;
  // "guid: " is 6 characters and the guid is 36, so a newline must come right after it.
  EXPECT_EQ(out.substr(guid + 6 + 36, 1), "\n");
  EXPECT_NE(out.find("\nuser id: 1001\n"), std::string::npos) << out;
  EXPECT_NE(out.find("> GET " + fakes.report.origin() + qmtest::FakeReportingServices::kDiscoveryPath), std::string::npos);
  // The second run finds the stored identity and asks the report server for the user.
  ASSERT_EQ(Run({"identity"}, "again"), 0);
  // The second run reads the stored identity and gets 77001 from the report server instead of the
  // first run's 1001.
  EXPECT_NE(tool->out().find("user id: 77001\n"), std::string::npos) << tool->out();
}

TEST_F(EventCommand, HelpAndBadArguments) {
  EXPECT_EQ(Run({"event", "--help"}), 0);
  EXPECT_EQ(tool->out().rfind("usage: qmctl event", 0), 0u);
  struct Case {
    std::vector<std::string> args;
    const char* firstLine;
  };
  const Case cases[] = {
      {{"event", "Other", "FlowError"}, "qmctl: CATEGORY, ACTION and LABEL are needed"},
      {{"event", "a", "b", "c", "d"}, "qmctl: unexpected argument d"},
      {{"event", "--bogus", "a", "b", "c"}, "qmctl: unknown option --bogus"},
      {{"event", "a", "b", "c", "--skin"}, "qmctl: --skin needs a value"},
      {{"identity", "extra"}, "qmctl: unexpected argument extra"},
      {{"identity", "--x"}, "qmctl: unknown option --x"},
  };
  for (const Case& c : cases) {
    // Each malformed command line exits 2 before any request; the count after the loop confirms
    // that neither ga4 nor the report server was contacted.
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_EQ(tool->firstErrLine(), c.firstLine);
  }
  EXPECT_EQ(fakes.ga4.count() + fakes.report.count(), 0u);
}

}  // namespace
