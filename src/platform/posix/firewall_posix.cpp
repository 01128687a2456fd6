// No firewall manager object exists here: creating one fails as an unregistered class does on
// Windows, so callers take their failure path.
#include "platform/firewall.h"

namespace platform {
namespace {

// COM setup reports success and teardown does nothing, so callers get past initialisation. Every
// call after that returns kComClassNotRegistered, beginning with CreateManager, so no firewall
// rule is ever read or written.
class NoFirewall : public FirewallSession {
 public:
  ComStatus InitializeCom() override { return kComOk; }
  void UninitializeCom() override {}
  ComStatus CreateManager() override { return kComClassNotRegistered; }
  ComStatus GetLocalPolicy() override { return kComClassNotRegistered; }
  ComStatus GetCurrentProfile() override { return kComClassNotRegistered; }
  void ReleaseProfile() override {}
  ComStatus GetAuthorizedApplications() override { return kComClassNotRegistered; }
  ComStatus FindApplication(const std::wstring&) override { return kComClassNotRegistered; }
  // The out parameter is still set, so a caller that reads it despite the failure sees the
  // application as not enabled.
  ComStatus GetFoundEnabled(bool& enabled) override {
    enabled = false;
    return kComClassNotRegistered;
  }
  ComStatus CreateApplication() override { return kComClassNotRegistered; }
  ComStatus PutProcessImageFileName(const std::wstring&) override { return kComClassNotRegistered; }
  ComStatus PutScopeAll() override { return kComClassNotRegistered; }
  ComStatus PutIpVersionAny() override { return kComClassNotRegistered; }
  ComStatus PutEnabled(bool) override { return kComClassNotRegistered; }
  ComStatus PutName(const std::wstring&) override { return kComClassNotRegistered; }
  ComStatus AddApplication() override { return kComClassNotRegistered; }
};

}  // namespace

// Each call returns a new, stateless session. Nothing is shared between sessions.
std::unique_ptr<FirewallSession> OpenFirewallSession() { return std::make_unique<NoFirewall>(); }

}  // namespace platform
