/*
 * Tests the environment probes: language name and id mapping, machine facts, the Windows 11 check,
 * file version text and the UTC+8 clock. Probes tests feed platform facts through a settings
 * override in a fresh temporary folder and are skipped outside dev builds. The other tests call
 * the probes directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <chrono>
#include <cwchar>
#include <ctime>
#include <fstream>
#include <regex>
#include <string>

#include "build_settings.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "support/environment.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/enum_language.h"
#include "system/environment_probes.h"

namespace {

// Members are built in declaration order, so m_dir exists before m_settings is given its path.
class Probes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Decided at compile time, so the skip exists only in builds where the override has no effect
    // and the expected values could not hold.
    if constexpr (!qm::build::kDevBuild) GTEST_SKIP() << "the settings override is off in release builds";
  }
  qmtest::TempDir m_dir;
  qmtest::SettingsOverride m_settings{m_dir.path()};
};

// The id is given to the override as hex text; an id missing from the name table comes back as the
// id twice, joined by an underscore, as with 0x0c1b.
TEST_F(Probes, SystemLanguageNameOfTheUiLanguage) {
  struct Case {
    const char* id;
    const char* expected;
  };
  const Case cases[] = {
      {"0x041b", "Slovak_Slovakia"},
      {"0x0c1b", "0x0c1b_0x0c1b"},  // not in the table
      {"0x0417", "0x0417_0x0417"},
      {"0x0414", "Norwegian_Norway (Bokm?l)"},
      {"0x0000", "Neutral_Neutral"},
      {"0x0804", "Chinese_PRC"},
      {"0x0c0c", "French_Canada"},
      {"0x042f", "Macedonian (FYROM)_Macedonian (FYROM)"},
      {"0x500a", "Spanish_Puerto Rico"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    m_settings.set("platform", "ui_language_id", c.id);
    EXPECT_EQ(FuntionImpl::GetSysLanguageName(), c.expected);
  }
}

// A plain mapping with no fixture: 0x0000, 0xffff and several listed ids give LANGUAGE_ENGLISH,
// and different ids such as 0x0404 and 0x0c04 can share one language.
TEST(UiLanguage, WindowsLanguageIdToEnumLanguage) {
  struct Case {
    std::uint16_t id;
    EnumLanguage expected;
  };
  const Case cases[] = {
      {0x0c0c, LANGUAGE_FRENCH},     {0x041b, LANGUAGE_ENGLISH},   {0x0411, LANGUAGE_JAPANESE},
      {0x0409, LANGUAGE_ENGLISH},    {0x2c09, LANGUAGE_ENGLISH},   {0x0804, LANGUAGE_CHINESE},
      {0x0404, LANGUAGE_CHINESE_TRAD}, {0x0c04, LANGUAGE_CHINESE_TRAD}, {0x1004, LANGUAGE_ENGLISH},
      {0x500a, LANGUAGE_SPANISH},    {0x1407, LANGUAGE_GERMAN},    {0x180c, LANGUAGE_ENGLISH},
      {0x0816, LANGUAGE_PORTUGUESE}, {0x0812, LANGUAGE_KOREAN},    {0x083e, LANGUAGE_MALAY},
      {0x081d, LANGUAGE_SWEDISH},    {0x0405, LANGUAGE_CZECH},     {0x0439, LANGUAGE_HINDI},
      {0x0000, LANGUAGE_ENGLISH},    {0xffff, LANGUAGE_ENGLISH},
  };
  for (const Case& c : cases) {
    // std::hex applies only to this message, so the trace shows the id in the same form as the
    // table.
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    EXPECT_EQ(language::FromWindowsLanguageId(c.id), c.expected);
  }
}

TEST_F(Probes, MachineFactsComeFromThePlatform) {
  m_settings.set("platform", "wow64", "0");
  EXPECT_FALSE(FuntionImpl::IsWow64());
  m_settings.set("platform", "wow64", "1");
  EXPECT_TRUE(FuntionImpl::IsWow64());

  // The width and height come from the "WxH" text; the returned value for this setting must be
  // exactly 1.0.
  m_settings.set("platform", "screen", "1280x720");
  int width = 0, height = 0;
  EXPECT_DOUBLE_EQ(FuntionImpl::GetScreenResolution(width, height), 1.0);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);

  // With no version facts set, the name still must not be empty.
  EXPECT_FALSE(FuntionImpl::GetOSVersionName().empty());
}

#ifndef _WIN32  // Writes the local machine's version key: only the stand-in registry of the case.
TEST_F(Probes, Windows11FromTheBuildNumberInTheRegistry) {
  const wchar_t* const wow = L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows NT\\CurrentVersion";
  const wchar_t* const plain = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  // The override folder is fresh, so no version key exists yet.
  EXPECT_FALSE(FuntionImpl::IsWindows11());  // no key at all

  struct Case {
    const wchar_t* key;
    const wchar_t* name;
    const wchar_t* build;
    bool expected;
  };
  // Builds from 22000 upward count; "22000.9" passes, so only the leading number is read.
  // CurrentBuildNumber is accepted too, and non-numeric text fails.
  const Case cases[] = {
      {plain, L"CurrentBuild", L"22000", true},       {plain, L"CurrentBuild", L"21999", false},
      {plain, L"CurrentBuildNumber", L"22631", true}, {plain, L"CurrentBuild", L"22000.9", true},
      {plain, L"CurrentBuild", L"build", false},      {wow, L"CurrentBuild", L"19045", false},
  };
  for (const Case& c : cases) {
    // Each wide character is narrowed to char, which keeps these ASCII build values readable in
    // the trace.
    SCOPED_TRACE(testing::Message() << c.name << "=" << std::string(c.build, c.build + std::wcslen(c.build)));
    // A new folder and override per case, so keys written by one case never reach the next.
    qmtest::TempDir dir;
    qmtest::SettingsOverride settings{dir.path()};
    // The 32-bit view's key is read first: a machine whose plain key says Windows 11 but whose
    // WOW6432Node key says Windows 10 counts as Windows 10.
    if (c.key == wow) {
      auto other = platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine, plain);
      ASSERT_TRUE(other);
      other->WriteText(L"CurrentBuild", L"22631");
    }
    auto key = platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine, c.key);
    ASSERT_TRUE(key);
    // ASSERT, so a failed write stops the case instead of being reported as a wrong probe result.
    ASSERT_EQ(key->WriteText(c.name, c.build), platform::RegistryResult::Ok);
    EXPECT_EQ(FuntionImpl::IsWindows11(), c.expected);
    EXPECT_EQ(FuntionImpl::GetOSVersionName() == "Windows 11", c.expected);
  }
}
#endif

TEST(FileVersion, OnlyTheProgramCarriesAVersion) {
  // The test program's own file must carry four dotted numbers equal to the build's kVersion.
  const std::string own = FuntionImpl::GetFileVersionString(platform::ProgramPath().wstring());
  EXPECT_TRUE(std::regex_match(own, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << own;
  EXPECT_EQ(own, qm::build::kVersion);

  qmtest::TempDir dir;
  // A file that starts like an executable but holds no version data, giving "" just as a missing
  // file or an empty path does.
  std::ofstream(dir.path() / "plain.exe") << "MZ";
  EXPECT_EQ(FuntionImpl::GetFileVersionString((dir.path() / "plain.exe").wstring()), "");
  EXPECT_EQ(FuntionImpl::GetFileVersionString((dir.path() / "missing.exe").wstring()), "");
  EXPECT_EQ(FuntionImpl::GetFileVersionString(L""), "");
}

TEST(Utc8Time, IsUtcPlusEightWhateverTheLocalZone) {
  // Converts the shown text back to seconds: the regex first checks the exact layout, then the
  // fields are shifted to tm's base (years from 1900, months from 0).
  const auto parse = [](const std::string& text) {
    std::tm tm{};
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"))) << text;
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                &tm.tm_sec);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
#ifdef _WIN32
    return _mkgmtime(&tm);  // seconds as if the text were UTC
#else
    return timegm(&tm);  // seconds as if the text were UTC
#endif
  };
  // TZ is saved so it can be restored or unset afterwards, leaving later tests in their original
  // zone.
  const char* savedTz = std::getenv("TZ");
  const std::string saved = savedTz ? savedTz : "";
  // Three zones: zero offset, one with daylight-saving rules, and one that is not a whole number
  // of hours.
  for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30"}) {
    SCOPED_TRACE(zone);
    qmtest::SetEnv("TZ", zone);
    // Makes the C library re-read TZ, since the probe may use local-time functions.
    tzset();
    // The same clock as the probe: time() reads a coarser one that may still show the last second.
    const auto seconds = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
    const std::time_t before = seconds();
    const std::time_t shown = parse(FuntionImpl::GetUtc8TimeString());
    const std::time_t after = seconds();
    // Because parse reads the text as UTC, the shown time must be exactly eight hours after the
    // current instant, whatever TZ says; whole seconds make both bounds inclusive.
    EXPECT_GE(shown, before + 8 * 3600);
    EXPECT_LE(shown, after + 8 * 3600);
  }
  if (savedTz) qmtest::SetEnv("TZ", saved); else qmtest::UnsetEnv("TZ");
  tzset();
}

}  // namespace
