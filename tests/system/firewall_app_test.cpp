// Firewall authorisation over a fake firewall that records every step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/firewall_app.h"

#ifdef _WIN32
#include <chrono>
namespace {
// Steady-clock ticks make each run's program path different, so a rule left by an earlier run is
// not found.
long long GetTickCountForTest() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
}  // namespace
#endif

namespace {

using platform::ComStatus;
using platform::kComOk;

constexpr ComStatus kFail = static_cast<ComStatus>(0x800706D9);  // the firewall service is not running

struct Entry {
  std::wstring path, name;
  bool enabled = false;
};

// Each override appends a step name to steps and returns the status held in init, manager, profile
// or add, or kComOk for the others. Tests therefore check both the order of calls and how failures
// propagate. FindApplication remembers the matching entry for GetFoundEnabled; CreateApplication
// starts a fresh entry that the Put calls fill and AddApplication copies into entries.
class FakeFirewall : public platform::FirewallSession {
 public:
  ComStatus InitializeCom() override { return step("CoInitializeEx", init); }
  void UninitializeCom() override { steps.push_back("CoUninitialize"); }
  ComStatus CreateManager() override { return step("CreateManager", manager); }
  ComStatus GetLocalPolicy() override { return step("get_LocalPolicy", kComOk); }
  ComStatus GetCurrentProfile() override { return step("get_CurrentProfile", profile); }
  void ReleaseProfile() override { steps.push_back("ReleaseProfile"); }
  ComStatus GetAuthorizedApplications() override { return step("get_AuthorizedApplications", kComOk); }
  ComStatus FindApplication(const std::wstring& path) override {
    // Reset first, so a miss leaves no stale pointer; with duplicates the last matching entry
    // wins.
    found = nullptr;
    for (Entry& e : entries)
      if (e.path == path) found = &e;
    return step("Item", found ? kComOk : platform::kComNotFound);
  }
  ComStatus GetFoundEnabled(bool& enabled) override {
    // Relies on a successful FindApplication before it, since found is used without a check.
    enabled = found->enabled;
    return step("get_Enabled", kComOk);
  }
  ComStatus CreateApplication() override {
    fresh = Entry{};
    return step("CreateApplication", kComOk);
  }
  ComStatus PutProcessImageFileName(const std::wstring& path) override {
    fresh.path = path;
    return step("put_ProcessImageFileName", kComOk);
  }
  ComStatus PutScopeAll() override { return step("put_Scope", kComOk); }
  ComStatus PutIpVersionAny() override { return step("put_IpVersion", kComOk); }
  ComStatus PutEnabled(bool enabled) override {
    fresh.enabled = enabled;
    return step("put_Enabled", kComOk);
  }
  ComStatus PutName(const std::wstring& name) override {
    fresh.name = name;
    return step("put_Name", kComOk);
  }
  ComStatus AddApplication() override {
    // The entry is stored even when add holds a failure status, so a test can see what was built.
    entries.push_back(fresh);
    return step("Add", add);
  }

  ComStatus init = kComOk, manager = kComOk, profile = kComOk, add = kComOk;
  std::vector<Entry> entries;
  std::vector<std::string> steps;

 private:
  ComStatus step(const char* name, ComStatus result) {
    steps.push_back(name);
    return result;
  }
  Entry* found = nullptr;
  Entry fresh;
};

struct Outcome {
  int result;
  std::string printed;
};

// Captures stdout around the call, so tests compare the exact printed lines along with the return
// value.
Outcome Register(FakeFirewall& firewall, const std::wstring& path = L"C:\\Setup\\installer.exe") {
  testing::internal::CaptureStdout();
  const int result = FuntionImpl::RegisterFirewallApp(path, firewall);
  return {result, testing::internal::GetCapturedStdout()};
}

TEST(FirewallApp, AnEnabledRuleIsLeftAsItIs) {
  FakeFirewall firewall;
  firewall.entries = {{L"C:\\Setup\\installer.exe", L"Quillmark_steup1.0.0.1", true}};
  const Outcome o = Register(firewall);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.printed, "Authorized application C:\\Setup\\installer.exe is enabled in the firewall.\n");
  EXPECT_EQ(firewall.entries.size(), 1u);
  // CoUninitialize as the last step shows COM is released on this early-return path too.
  EXPECT_EQ(firewall.steps.back(), "CoUninitialize");
}

// A disabled entry is not switched on: a second, enabled entry for the same program is added.
TEST(FirewallApp, MissingOrDisabledEntriesGetANewEnabledOne) {
  for (bool disabledEntry : {false, true}) {
    SCOPED_TRACE(disabledEntry);
    FakeFirewall firewall;
    if (disabledEntry) firewall.entries = {{L"C:\\Setup\\installer.exe", L"old", false}};
    const Outcome o = Register(firewall);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.printed,
              "Authorized application C:\\Setup\\installer.exe is disabled in the firewall.\n"
              "Authorized application C:\\Setup\\installer.exe is now enabled in the firewall.\n");
    // The old disabled entry stays, so the count goes from one to two.
    ASSERT_EQ(firewall.entries.size(), disabledEntry ? 2u : 1u);
    const Entry& added = firewall.entries.back();
    EXPECT_EQ(added.path, L"C:\\Setup\\installer.exe");
    EXPECT_EQ(added.name, L"Quillmark_steup1.0.0.1");
    EXPECT_TRUE(added.enabled);
    if (disabledEntry) {
      EXPECT_FALSE(firewall.entries.front().enabled);
    }
    const std::vector<std::string> tail = {"put_Scope", "put_IpVersion", "put_Enabled", "put_Name", "Add",
                                           "ReleaseProfile", "CoUninitialize"};
    // Compares from the end, so the check holds whatever lookup steps come before the creation
    // sequence.
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), firewall.steps.rbegin()));
  }
}

TEST(FirewallApp, FailuresPrintTheirStepAndStatus) {
  // Each row makes one step fail; uninitialises says whether CoUninitialize comes last. It does
  // not when CoInitializeEx fails, and, per the row, not after a changed-mode status either, which
  // otherwise runs the full flow. An Add failure still returns 0. Statuses print as lowercase
  // hexadecimal.
  const struct {
    const char* what;
    ComStatus init, manager, profile, add;
    int result;
    std::string printed;
    bool uninitialises;
  } cases[] = {
      {"firewall manager missing", kComOk, platform::kComClassNotRegistered, kComOk, kComOk, -1,
       "CoCreateInstance failed: 0x80040154\nWindowsFirewallInitialize failed: 0x80040154\n", true},
      {"firewall service stopped", kComOk, kComOk, kFail, kComOk, -1,
       "get_CurrentProfile failed: 0x800706d9\nWindowsFirewallInitialize failed: 0x800706d9\n", true},
      {"COM not available", static_cast<ComStatus>(0x8000FFFF), kComOk, kComOk, kComOk, -1,
       "CoInitializeEx failed: 0x8000ffff\n", false},
      {"COM already in another mode", platform::kComChangedMode, kComOk, kComOk, kComOk, 0,
       "Authorized application C:\\Setup\\installer.exe is disabled in the firewall.\n"
       "Authorized application C:\\Setup\\installer.exe is now enabled in the firewall.\n", false},
      {"adding refused", kComOk, kComOk, kComOk, kFail, 0,
       "Authorized application C:\\Setup\\installer.exe is disabled in the firewall.\nAdd failed: 0x800706d9\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFirewall firewall;
    firewall.init = c.init;
    firewall.manager = c.manager;
    firewall.profile = c.profile;
    firewall.add = c.add;
    const Outcome o = Register(firewall);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.printed, c.printed);
    EXPECT_EQ(firewall.steps.back() == "CoUninitialize", c.uninitialises);
  }
}

TEST(FirewallApp, EmptyRuleNameStopsBeforeAdding) {
  FakeFirewall firewall;
  testing::internal::CaptureStdout();
  // An empty rule name returns kComOutOfMemory after printing the SysAllocString failure, and
  // nothing reaches entries.
  EXPECT_EQ(FuntionImpl::WindowsFirewallAuthorizeApp(firewall, L"C:\\a.exe", L""), platform::kComOutOfMemory);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("SysAllocString failed: 0x8007000e\n"), std::string::npos);
  EXPECT_TRUE(firewall.entries.empty());
}

#ifndef _WIN32
TEST(FirewallApp, ThisSystemHasNoFirewallManager) {
  testing::internal::CaptureStdout();
  // Uses the real session; with no firewall manager on this system it prints the same
  // class-not-registered lines as the fake case and returns -1.
  EXPECT_EQ(FuntionImpl::RegisterFirewallApp(L"/opt/setup/installer"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "CoCreateInstance failed: 0x80040154\nWindowsFirewallInitialize failed: 0x80040154\n");
}
#else
// The real firewall objects. Wine's collection forgets what is added, so a second registration
// adds the rule again there instead of finding it enabled.
TEST(FirewallApp, TheSystemFirewallTakesTheRule) {
  // A unique path per run keeps the first registration from finding an older rule.
  const std::wstring path = L"C:\\qmtest\\firewall-" + std::to_wstring(GetTickCountForTest()) + L".exe";
  testing::internal::CaptureStdout();
  const int first = FuntionImpl::RegisterFirewallApp(path);
  const int second = FuntionImpl::RegisterFirewallApp(path);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(first, 0) << printed;
  EXPECT_EQ(second, 0) << printed;
  // Only requires that at least one call added a rule, since the second call may find the rule or
  // add it again.
  EXPECT_NE(printed.find("is now enabled in the firewall.\n"), std::string::npos) << printed;
}
#endif

}  // namespace
