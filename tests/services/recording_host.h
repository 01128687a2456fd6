// The installer window's side of the service threads for tests: it keeps every posted message and
// message box, and loads a banner image when the file starts with the PNG signature.
#pragma once
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "config/configure.h"
#include "services/service_host.h"

namespace servicestest {

struct PostedMessage {
  unsigned message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  bool operator==(const PostedMessage&) const = default;
};

struct ShownBox {
  int type;
  bool withOwner;
  bool operator==(const ShownBox&) const = default;
};

class RecordingHost : public services::IServiceHost {
 public:
  explicit RecordingHost(std::filesystem::path workDir = {}) : m_workDir(std::move(workDir)) {}

  CConfigure* GetConfigure() override { return hasConfig ? &config : nullptr; }
  bool IsToolkit() override { return toolkit; }
  std::wstring InstallerPath() override { return installerPath; }
  std::wstring WorkDir() override;
  EnumLanguage CurrentLanguage() override { return language; }
  int BannerFrameCount() override { return frames; }
  bool LoadBannerImage(const std::wstring& file) override;
  void PostWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  int ShowMessageBox(int msgType, bool withOwner) override;
  services::SharedCountryCode& CountryCode() override { return m_country; }
  services::CompanionLists& Companions() override { return m_companions; }

  std::vector<PostedMessage> posted() const;
  std::vector<ShownBox> boxes() const;
  std::vector<std::wstring> loadedImages() const;

  CConfigure config;
  bool hasConfig = true;
  bool toolkit = true;
  std::wstring installerPath;
  EnumLanguage language = LANGUAGE_ENGLISH;
  int frames = 5;

 private:
  std::filesystem::path m_workDir;
  services::SharedCountryCode m_country;
  services::CompanionLists m_companions;
  mutable std::mutex m_mutex;  // the thread under test records while the test thread reads
  std::vector<PostedMessage> m_posted;
  std::vector<ShownBox> m_boxes;
  std::vector<std::wstring> m_images;
};

}  // namespace servicestest
