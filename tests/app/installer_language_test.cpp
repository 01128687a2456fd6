// The language record left in the registry for the installed product.
#include <gtest/gtest.h>

#include "app/install/installer_language.h"
#include "config/configure.h"
#include "platform/registry.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"

namespace {

using platform::RegistryKey;
using platform::RegistryRoot;

// These are the parent uninstall keys: the first is the 32-bit registry view's, the second the
// native one. Each case's expected key is one of them plus "\{QmDemo}_is1", which follows from the
// software name set below.
constexpr wchar_t kWowUninstall[] = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr wchar_t kUninstall[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Yields nullopt when the key cannot be opened, and otherwise whatever ReadText returns for the
// value.
std::optional<std::wstring> Read(RegistryRoot root, const std::wstring& key, const wchar_t* value) {
  const auto k = RegistryKey::Open(root, key);
  return k ? k->ReadText(value) : std::nullopt;
}

// Each row gives the downloader id and language passed in, which parent uninstall keys exist
// beforehand, the expected return value and the one registry value that must then read back. Ids
// 104, 114 and 115 succeed under the current user with no uninstall key present, while 120 and 501
// write under the local machine's uninstall keys.
TEST(RecordInstallerLanguage, KeysAndValuesByProduct) {
  const struct {
    const char* what;
    int downloaderId;
    EnumLanguage language;
    bool wowKey, nativeKey;
    bool result;
    RegistryRoot root;
    std::wstring key;
    const wchar_t* value;
    std::optional<std::wstring> text;
  } cases[] = {
      {"104 Chinese", 104, LANGUAGE_CHINESE, false, false, true, RegistryRoot::CurrentUser,
       L"SOFTWARE\\Quillmark\\QmDemo", L"kCurrentLanguage", L"Chinese"},
      {"104 other", 104, LANGUAGE_FRENCH, false, false, true, RegistryRoot::CurrentUser, L"SOFTWARE\\Quillmark\\QmDemo",
       L"kCurrentLanguage", L"English"},
      {"114 Japanese", 114, LANGUAGE_JAPANESE, false, false, true, RegistryRoot::CurrentUser,
       L"SOFTWARE\\Quillmark\\QmDemo", L"Lang", L"ja_JP"},
      {"115 Korean falls back", 115, LANGUAGE_KOREAN, false, false, true, RegistryRoot::CurrentUser,
       L"SOFTWARE\\Quillmark\\QmDemo", L"Lang", L"en_US"},
      {"32-bit uninstall view first", 120, LANGUAGE_JAPANESE, true, true, true, RegistryRoot::LocalMachine,
       std::wstring(kWowUninstall) + L"\\{QmDemo}_is1", L"Inno Setup: Language", L"ja"},
      {"native uninstall key", 501, LANGUAGE_CZECH, false, true, true, RegistryRoot::LocalMachine,
       std::wstring(kUninstall) + L"\\{QmDemo}_is1", L"Inno Setup: Language", L"cz"},
      {"no uninstall key at all", 501, LANGUAGE_ENGLISH, false, false, false, RegistryRoot::LocalMachine,
       std::wstring(kUninstall) + L"\\{QmDemo}_is1", L"Inno Setup: Language", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh temporary directory and settings override, so nothing from one row is
    // seen by the next.
    qmtest::TempDir dir;
    qmtest::SettingsOverride settings(dir.path());
    // With both keys present (the id 120 row) the value is expected under the 32-bit view. With
    // neither (the last row) the call must return false and nothing is readable.
    if (c.wowKey) {
      ASSERT_TRUE(RegistryKey::Create(RegistryRoot::LocalMachine, kWowUninstall));
    }
    if (c.nativeKey) {
      ASSERT_TRUE(RegistryKey::Create(RegistryRoot::LocalMachine, kUninstall));
    }
    CConfigure config;
    config.Downloader_id = c.downloaderId;
    config.Software_name = L"QmDemo";
    EXPECT_EQ(app::RecordInstallerLanguage(config, c.language), c.result);
    EXPECT_EQ(Read(c.root, c.key, c.value), c.text);
  }
}

}  // namespace
