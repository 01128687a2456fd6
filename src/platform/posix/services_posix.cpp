// systemd through systemctl; a system without it has no service manager for this program.
#include "platform/services.h"

#include <unistd.h>

#include "platform/posix/process/spawn_helpers.h"
#include "platform/text.h"

namespace platform {
namespace {

// One loaded systemd unit, queried and stopped by running systemctl with the unit name after --,
// so a name starting with a dash is not read as an option.
class SystemdService : public Service {
 public:
  SystemdService(std::string systemctl, std::string unit) : m_systemctl(std::move(systemctl)), m_unit(std::move(unit)) {}

  // The unit's ActiveState, with its trailing newline removed, becomes the status. A state not
  // listed here leaves ServiceStatus's default state.
  std::optional<ServiceStatus> QueryStatus() override {
    const std::optional<posix::Finished> r = posix::RunAndWait({m_systemctl, "show", "-p", "ActiveState", "--value", "--", m_unit});
    if (!r || r->exitCode != 0) return std::nullopt;
    std::string state = r->output;
    while (!state.empty() && (state.back() == '\n' || state.back() == '\r')) state.pop_back();
    ServiceStatus status;
    status.waitHintMs = 1000;  // systemd gives no hint; poll once a second
    if (state == "active" || state == "reloading") status.state = ServiceState::Running;
    else if (state == "inactive" || state == "failed") status.state = ServiceState::Stopped;
    else if (state == "activating") status.state = ServiceState::StartPending;
    else if (state == "deactivating") status.state = ServiceState::StopPending;
    return status;
  }

  bool Stop() override {
    // --no-block returns once the stop job is queued; QueryStatus shows when it finishes.
    const std::optional<posix::Finished> r = posix::RunAndWait({m_systemctl, "stop", "--no-block", "--", m_unit});
    return r && r->exitCode == 0;
  }

 private:
  std::string m_systemctl, m_unit;
};

class Systemd : public ServiceManager {
 public:
  explicit Systemd(std::string systemctl) : m_systemctl(std::move(systemctl)) {}

  // A name with no dot gets .service appended, so cron is looked up as cron.service; names
  // containing a slash are refused. The unit counts only when its LoadState begins with "loaded".
  std::unique_ptr<Service> FindService(const std::wstring& name) override {
    const std::string utf8 = WideToUtf8(name);
    if (utf8.empty() || utf8.find('/') != std::string::npos) return nullptr;
    const std::string unit = utf8.find('.') == std::string::npos ? utf8 + ".service" : utf8;
    const std::optional<posix::Finished> r = posix::RunAndWait({m_systemctl, "show", "-p", "LoadState", "--value", "--", unit});
    if (!r || r->exitCode != 0 || r->output.rfind("loaded", 0) != 0) return nullptr;
    return std::make_unique<SystemdService>(m_systemctl, unit);
  }

 private:
  std::string m_systemctl;
};

}  // namespace

std::unique_ptr<ServiceManager> OpenServiceManager() {
  // systemctl answers only when systemd runs the machine.
  if (::access("/run/systemd/system", F_OK) != 0) return nullptr;
  std::optional<std::string> systemctl = posix::FindInPath("systemctl");
  if (!systemctl) return nullptr;
  return std::make_unique<Systemd>(*systemctl);
}

}  // namespace platform
