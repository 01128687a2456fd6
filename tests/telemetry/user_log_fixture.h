// A telemetry object of its own per test, reporting through a real reporting object to recording
// fakes, with an injectable date and short waits.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "support/fake_services.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "telemetry/single_user_log.h"
#include "weblog/weblog.h"

// Each test owns a temp folder, settings pointed at it and fakes wired into those settings.
// Members are built in declaration order, so dir exists before settings reads its path in the
// constructor.
class UserLogFixture : public ::testing::Test {
 protected:
  UserLogFixture() : settings(dir.path()) {
    fakes.pointAt(settings, 20);
    work = dir.path() / "work";
    std::filesystem::create_directories(work);
  }

  CSingleUserLog::Options Options() {
    CSingleUserLog::Options o;
    const auto folder = work;
    // The reporter is made and destroyed through these hooks; destroyReporter casts back to WebLog
    // because createReporter made one.
    o.createReporter = [folder] { return new WebLog(folder); };
    o.destroyReporter = [](IWebLog* log) { delete static_cast<WebLog*>(log); };
    // disabled and today are read through this at call time, so a test can change them after
    // Options returns.
    o.isDisabled = [this] { return disabled.load(); };
    o.today = [this] { return today; };
    o.programFileName = "Setup_abc12.exe";
    o.exitWaitMs = 60000;
    o.idleMs = 10;
    // The fixture's address makes the guard names unique to this test object, so the named mutexes
    // are not shared with another fixture's log.
    const std::string unique = std::to_string(reinterpret_cast<std::uintptr_t>(this));
    o.ga4GuardName = "UserLogGA4Mutex-" + unique;
    o.funnelGuardName = "UserLogFunnelMutex-" + unique;
    return o;
  }

  std::unique_ptr<CSingleUserLog> Make() { return std::make_unique<CSingleUserLog>(Options()); }

  // The product name holds a space, an & and multibyte bytes, so tests can check that it is
  // encoded and decoded intact.
  static void Base(CSingleUserLog& log, const std::filesystem::path& work, bool toolkit = false) {
    log.SetBaseInfo(501, 2, 1, "Prod & Co \xc3\xa9", "https://dl.example/pkg_bing.exe", toolkit, work.wstring(), 4242,
                    nullptr);
  }

  // GA4 labels in arrival order.
  std::vector<std::string> Ga4Actions() const {
    // Takes ep.qm_action from each recorded GA4 request target, in the order the fake received
    // them.
    std::vector<std::string> out;
    for (const auto& r : fakes.ga4.requests()) out.push_back(qmtest::ParamOf(r.target, "ep.qm_action"));
    return out;
  }

  std::vector<Json::Value> FunnelActions() const {
    std::vector<Json::Value> out;
    // Parses each collector body, failing the test on invalid JSON, and keeps only its actions
    // member.
    for (const auto& r : fakes.collector.requests()) {
      Json::Value v;
      Json::CharReaderBuilder b;
      std::string errors;
      std::unique_ptr<Json::CharReader> reader(b.newCharReader());
      EXPECT_TRUE(reader->parse(r.body.data(), r.body.data() + r.body.size(), &v, &errors)) << r.body;
      out.push_back(v["actions"]);
    }
    return out;
  }

  qmtest::TempDir dir;
  qmtest::SettingsOverride settings;
  qmtest::FakeReportingServices fakes;
  std::filesystem::path work;
  std::atomic<bool> disabled{false};
  telemetry::CalendarDate today{2026, 12, 16};
};
