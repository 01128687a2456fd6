// The installer window's side of the install worker for tests: a real product record filled by the
// test, layout labels from a map, and every message, timer, box and close request kept.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/install_window.h"
#include "config/configure.h"
#include "services/shared_state.h"
#include "system/install_host.h"

namespace apptest {

struct PostedMessage {
  unsigned message;
  std::uintptr_t wParam;
  bool operator==(const PostedMessage&) const = default;
};

class RecordingWindow : public app::IInstallWindow, public FuntionImpl::InstallHost {
 public:
  // IInstallWindow
  CConfigure& Configure() override { return config; }
  int LoadConfigFile() override;
  app::InstallShared& Shared() override { return shared; }
  services::CompanionLists& Companions() override { return companions; }
  FuntionImpl::InstallHost& Host() override { return *this; }
  std::optional<std::wstring> LayoutLabelText(const std::string& name) const override;
  std::wstring WorkDir() const override { return workDir; }
  std::wstring GetInstallPath() const override;
  EnumLanguage CurrentLanguage() const override { return language; }
  void PostWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void SetWindowTimer(unsigned id, unsigned periodMs) override;
  void KillWindowTimer(unsigned id) override;
  void ShowSystemMessageBox(const std::wstring& caption, const std::wstring& text) override;
  void CloseWindow() override;

  // InstallHost
  std::wstring ProcessName() const override { return config.Process_name; }
  std::wstring SoftwareName() const override { return config.Software_name; }
  int SoftwareId() const override { return config.Software_id; }
  std::int64_t FileSize() const override { return config.Filesize; }
  bool LoadedFromServer() const override { return config.m_nLoadState == 2 && config.m_nLoadSource == 1; }
  void SetInstallPath(const std::wstring& folder) override;
  int ShowMessageBox(int type) override;
  void SelectPage(const std::string&, int) override {}

  std::vector<PostedMessage> posted() const;
  std::vector<unsigned> messages() const;  // ids only
  std::vector<std::string> timers() const;  // "set <id> <ms>", "kill <id>"
  int closeRequests() const;
  int systemBoxes() const;

  CConfigure config;
  app::InstallShared shared;
  services::CompanionLists companions;
  std::map<std::string, std::wstring> labels;
  std::wstring workDir;
  EnumLanguage language = LANGUAGE_ENGLISH;
  int loadConfigFileCalls = 0;

 private:
  mutable std::mutex m_mutex;  // the worker's thread records, the test's thread reads
  std::wstring m_installPath;
  std::vector<PostedMessage> m_posted;
  std::vector<std::string> m_timers;
  std::vector<int> m_boxes;
  int m_close = 0;
  int m_systemBoxes = 0;
};

}  // namespace apptest
