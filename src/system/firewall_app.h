// Adding the installer to the firewall's authorised programs. Messages go to standard output.
#pragma once
#include <memory>
#include <string>

#include "platform/firewall.h"

namespace FuntionImpl {

inline constexpr const wchar_t* kFirewallRuleName = L"Quillmark_steup1.0.0.1";

// 0 when the firewall could be reached, whether or not a rule was added; -1 otherwise.
int RegisterFirewallApp(std::wstring programPath);
int RegisterFirewallApp(std::wstring programPath, platform::FirewallSession& firewall);

// The steps, over a session: the profile is held by the session once initialised.
platform::ComStatus WindowsFirewallInitialize(platform::FirewallSession& firewall);
platform::ComStatus WindowsFirewallAppIsEnabled(platform::FirewallSession& firewall, const std::wstring& path, bool& enabled);
platform::ComStatus WindowsFirewallAuthorizeApp(platform::FirewallSession& firewall, const std::wstring& path,
                                                const std::wstring& ruleName);

}  // namespace FuntionImpl
