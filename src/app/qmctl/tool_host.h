// The installer window's side of the service threads, played by the tool: the embedded record,
// an installer file name of the user's choice, and no window.
#pragma once
#include <string>

#include "services/service_host.h"

namespace qmctl {

class ToolHost : public services::IServiceHost {
 public:
  ToolHost(CConfigure& config, std::wstring installerPath, std::wstring workDir)
      : m_config(config), m_installerPath(std::move(installerPath)), m_workDir(std::move(workDir)) {}

  CConfigure* GetConfigure() override { return &m_config; }
  bool IsToolkit() override { return true; }
  std::wstring InstallerPath() override { return m_installerPath; }
  std::wstring WorkDir() override { return m_workDir; }
  EnumLanguage CurrentLanguage() override { return LANGUAGE_ENGLISH; }
  int BannerFrameCount() override { return 0; }
  bool LoadBannerImage(const std::wstring&) override { return false; }
  void PostWindowMessage(unsigned, std::uintptr_t, std::intptr_t) override {}
  int ShowMessageBox(int, bool) override { return 0; }
  services::SharedCountryCode& CountryCode() override { return m_country; }
  services::CompanionLists& Companions() override { return m_companions; }

 private:
  CConfigure& m_config;
  std::wstring m_installerPath;
  std::wstring m_workDir;
  services::SharedCountryCode m_country;
  services::CompanionLists m_companions;
};

}  // namespace qmctl
