/*
 * Maps the window's language to the code the product installer takes, and records that language
 * where the product reads it. The downloader id picks the record. Some ids get a value under a
 * per-user product key. All others get the language value in the installer's uninstall entry under
 * the local machine, in the WOW6432Node branch when that exists.
 */
#include "app/install/installer_language.h"

#include <string>

#include "config/configure.h"
#include "platform/registry.h"

namespace app {
namespace {

// Indexed by the EnumLanguage value, so its order must follow the enum's, with kLanguageCount
// entries.
constexpr const wchar_t* kTableCodes[kLanguageCount] = {
    L"en", L"ja", L"zhcn", L"es", L"de", L"fr", L"ru", L"pt", L"ar", L"it",
    L"zhtw", L"ko", L"nl", L"id", L"tr", L"hi", L"th", L"my", L"se", L"cz",
};

// These downloader ids take "jp" for Japanese instead of the table's "ja".
bool UsesJpCode(int downloaderId) {
  switch (downloaderId) {
    case 117: case 118: case 119: case 120: case 122: case 123: case 124: case 125:
      return true;
    default:
      return false;
  }
}

// Where the products with their own language setting keep it (current user).
std::wstring ProductSettingsKey(const CConfigure& config) { return L"SOFTWARE\\Quillmark\\" + config.Software_name; }

// Fails when the key cannot be created or opened, or when the write does not return Ok.
bool WriteUserSetting(const CConfigure& config, const wchar_t* name, const wchar_t* value) {
  auto key = platform::RegistryKey::Create(platform::RegistryRoot::CurrentUser, ProductSettingsKey(config));
  return key && key->WriteText(name, value) == platform::RegistryResult::Ok;
}

const wchar_t* LocaleName(EnumLanguage language) {
  switch (language) {
    case LANGUAGE_JAPANESE: return L"ja_JP";
    case LANGUAGE_CHINESE: return L"zh_CN";
    case LANGUAGE_SPANISH: return L"es_ES";
    case LANGUAGE_GERMAN: return L"de_DE";
    case LANGUAGE_FRENCH: return L"fr_FR";
    case LANGUAGE_RUSSIAN: return L"ru_RU";
    case LANGUAGE_PORTUGUESE: return L"pt_BR";
    case LANGUAGE_CHINESE_TRAD: return L"zh_TW";
    default: return L"en_US";
  }
}

}  // namespace

const wchar_t* InstallerLanguageTableCode(EnumLanguage language) {
  const int i = static_cast<int>(language);
  // Negative values and values from kLanguageCount up fall back to "en".
  return i >= 0 && i < kLanguageCount ? kTableCodes[i] : L"en";
}

const wchar_t* InstallerLanguageCode(EnumLanguage language, int downloaderId) {
  if (language == LANGUAGE_JAPANESE && UsesJpCode(downloaderId)) return L"jp";
  return InstallerLanguageTableCode(language);
}

bool RecordInstallerLanguage(const CConfigure& config, EnumLanguage language) {
  const int id = config.Downloader_id;
  // Id 104 stores only two values: "Chinese" for simplified Chinese and "English" for every other
  // language.
  if (id == 104) return WriteUserSetting(config, L"kCurrentLanguage", language == LANGUAGE_CHINESE ? L"Chinese" : L"English");
  // Languages without a locale of their own are written as "en_US".
  if (id == 113 || id == 114 || id == 115) return WriteUserSetting(config, L"Lang", LocaleName(language));

  using platform::RegistryKey;
  using platform::RegistryRoot;
  std::wstring target;
  // The existence of the WOW6432Node uninstall branch decides the branch written to. When neither
  // parent key opens, nothing is written and the result is false.
  if (RegistryKey::Open(RegistryRoot::LocalMachine, L"SoftWare\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"))
    target = L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{" + config.Software_name + L"}_is1";
  else if (RegistryKey::Open(RegistryRoot::LocalMachine, L"SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall"))
    target = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{" + config.Software_name + L"}_is1";
  else
    return false;
  auto key = RegistryKey::Create(RegistryRoot::LocalMachine, target);
  // The plain table code is stored here, so Japanese is "ja" even for ids that pass "jp" to the
  // installer.
  return key && key->WriteText(L"Inno Setup: Language", InstallerLanguageTableCode(language)) ==
                    platform::RegistryResult::Ok;
}

}  // namespace app
