/*
 * Puts a program on the firewall's list of authorised applications through a FirewallSession,
 * printing a line with the status in hex for every failing step. RegisterFirewallApp brackets the
 * work with COM initialisation. WindowsFirewallInitialize must succeed first, because it leaves
 * the manager, local policy and current profile in the session for the lookup and add steps to
 * use. WindowsFirewallAuthorizeApp checks the current state and adds an entry only when the
 * program is missing or disabled.
 */
#include "system/firewall_app.h"

#include <cstdio>

#include "system/text_helpers.h"

namespace FuntionImpl {
namespace {

using platform::ComStatus;

// A status counts as failed only when negative, so positive success codes pass.
bool Failed(ComStatus s) { return s < 0; }

void PrintStatus(const char* format, ComStatus status) {
  // Going through uint32_t prints a negative status as eight hex digits, so -1 prints as
  // 0xffffffff.
  std::printf(format, static_cast<unsigned long>(static_cast<std::uint32_t>(status)));
  std::fflush(stdout);
}

void PrintApp(const std::wstring& path, const char* state) {
  std::printf("Authorized application %s is %s in the firewall.\n", WideToAnsi(path).c_str(), state);
  std::fflush(stdout);
}

}  // namespace

ComStatus WindowsFirewallInitialize(platform::FirewallSession& firewall) {
  ComStatus s = firewall.CreateManager();
  if (Failed(s)) {
    PrintStatus("CoCreateInstance failed: 0x%08lx\n", s);
    return s;
  }
  if (Failed(s = firewall.GetLocalPolicy())) {
    PrintStatus("get_LocalPolicy failed: 0x%08lx\n", s);
    return s;
  }
  // A profile failure is printed and returned to the caller.
  if (Failed(s = firewall.GetCurrentProfile())) PrintStatus("get_CurrentProfile failed: 0x%08lx\n", s);
  return s;
}

ComStatus WindowsFirewallAppIsEnabled(platform::FirewallSession& firewall, const std::wstring& path, bool& enabled) {
  enabled = false;
  ComStatus s = firewall.GetAuthorizedApplications();
  if (Failed(s)) {
    PrintStatus("get_AuthorizedApplications failed: 0x%08lx\n", s);
    return s;
  }
  s = firewall.FindApplication(path);
  if (s == platform::kComOutOfMemory) {
    PrintStatus("SysAllocString failed: 0x%08lx\n", s);
    return s;
  }
  // Any other lookup failure is taken to mean the program is not listed. It is reported as
  // disabled, and the call succeeds with enabled left false.
  if (Failed(s)) {
    PrintApp(path, "disabled");
    return platform::kComOk;
  }
  if (Failed(s = firewall.GetFoundEnabled(enabled))) {
    PrintStatus("get_Enabled failed: 0x%08lx\n", s);
    return s;
  }
  PrintApp(path, enabled ? "enabled" : "disabled");
  return s;
}

ComStatus WindowsFirewallAuthorizeApp(platform::FirewallSession& firewall, const std::wstring& path,
                                      const std::wstring& ruleName) {
  bool enabled = false;
  ComStatus s = WindowsFirewallAppIsEnabled(firewall, path, enabled);
  if (Failed(s)) {
    PrintStatus("WindowsFirewallAppIsEnabled failed: 0x%08lx\n", s);
    return s;
  }
  // When the program is already enabled, nothing is added and the lookup's success status is
  // returned.
  if (enabled) return s;
  if (Failed(s = firewall.GetAuthorizedApplications())) {
    PrintStatus("get_AuthorizedApplications failed: 0x%08lx\n", s);
    return s;
  }
  if (Failed(s = firewall.CreateApplication())) {
    PrintStatus("CoCreateInstance failed: 0x%08lx\n", s);
    return s;
  }
  if (Failed(s = firewall.PutProcessImageFileName(path))) {
    PrintStatus("put_ProcessImageFileName failed: 0x%08lx\n", s);
    return s;
  }
  // The statuses of these three setters are not checked; only the image name, rule name and add
  // steps can stop the call.
  firewall.PutScopeAll();
  firewall.PutIpVersionAny();
  firewall.PutEnabled(true);
  // An empty rule name is reported as the allocation failure the name step would give, and PutName
  // is not called.
  if (ruleName.empty()) {
    PrintStatus("SysAllocString failed: 0x%08lx\n", platform::kComOutOfMemory);
    return platform::kComOutOfMemory;
  }
  if (Failed(s = firewall.PutName(ruleName))) {
    PrintStatus("put_Name failed: 0x%08lx\n", s);
    return s;
  }
  if (Failed(s = firewall.AddApplication())) {
    PrintStatus("Add failed: 0x%08lx\n", s);
    return s;
  }
  PrintApp(path, "now enabled");
  return s;
}

int RegisterFirewallApp(std::wstring programPath, platform::FirewallSession& firewall) {
  const ComStatus init = firewall.InitializeCom();
  // kComChangedMode is let through; every other negative status ends the call before any firewall
  // step.
  if (init != platform::kComChangedMode && init < 0) {
    PrintStatus("CoInitializeEx failed: 0x%08lx\n", init);
    return -1;
  }
  int result = 0;
  const ComStatus s = WindowsFirewallInitialize(firewall);
  if (Failed(s)) {
    PrintStatus("WindowsFirewallInitialize failed: 0x%08lx\n", s);
    result = -1;
  } else {
    // The authorise step's status is not used, so the result stays 0 even when no rule could be
    // added.
    WindowsFirewallAuthorizeApp(firewall, programPath, kFirewallRuleName);
  }
  firewall.ReleaseProfile();
  // The profile is always released. COM is uninitialised only when this call's own initialisation
  // succeeded, which excludes the changed-mode case.
  if (init >= 0) firewall.UninitializeCom();
  return result;
}

int RegisterFirewallApp(std::wstring programPath) {
  std::unique_ptr<platform::FirewallSession> firewall = platform::OpenFirewallSession();
  return RegisterFirewallApp(std::move(programPath), *firewall);
}

}  // namespace FuntionImpl
