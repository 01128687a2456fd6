// The registry as both implementations must behave; runs on Linux and under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"

namespace {

using platform::RegistryKey;
using platform::RegistryResult;
using platform::RegistryRoot;
using platform::RegistryView;

// Under Wine the registry is the prefix's own: every case works below a key of its own.
std::wstring UniqueKey(const wchar_t* base) {
  // The steady-clock tick count makes each call's key name different, so runs and roots do not see
  // one another's values.
  return std::wstring(base) + L"\\qmtest-" +
         std::to_wstring(std::chrono::steady_clock::now().time_since_epoch().count());
}

class Registry : public ::testing::Test {
 protected:
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings{dir.path()};
};

TEST_F(Registry, ValuesRoundTripWithTheirTypes) {
  for (RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
    const std::wstring path = UniqueKey(L"Software\\QmTest");
    std::optional<RegistryKey> key = RegistryKey::Create(root, path);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->WriteText(L"Name", L"caf\x00E9 \x4E2D"), RegistryResult::Ok);
    // The empty name is the key's default value and is stored next to the named ones.
    EXPECT_EQ(key->WriteText(L"", L"default"), RegistryResult::Ok);
    // 0xFFFFFFFF checks that the full unsigned 32-bit range survives the round trip.
    EXPECT_EQ(key->WriteNumber(L"Count", 0xFFFFFFFFu), RegistryResult::Ok);
    const std::vector<std::wstring> list = {L"a", L"", L"b c", L"\\??\\C:\\x", L""};  // empty strings inside stay
    EXPECT_EQ(key->WriteMultiText(L"List", list), RegistryResult::Ok);

    std::optional<RegistryKey> again = RegistryKey::Open(root, path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ReadText(L"name"), L"caf\x00E9 \x4E2D") << "value names ignore letter case";
    EXPECT_EQ(again->ReadText(L""), L"default");
    EXPECT_EQ(again->ReadNumber(L"COUNT"), 0xFFFFFFFFu);
    EXPECT_EQ(again->ReadMultiText(L"List"), list);
    // Each read checks the stored type, so reading a text as a number, or a number as text, gives
    // nothing, just as a missing name does.
    EXPECT_FALSE(again->ReadNumber(L"Name")) << "a text is not a number";
    EXPECT_FALSE(again->ReadText(L"Count"));
    EXPECT_FALSE(again->ReadText(L"Missing"));

    EXPECT_EQ(again->WriteText(L"NAME", L"replaced"), RegistryResult::Ok);
    // Writing "NAME" through one handle replaced the value another handle wrote as "Name", so both
    // handles see one value.
    EXPECT_EQ(key->ReadText(L"Name"), L"replaced") << "one value, whatever case it is written in";
    EXPECT_EQ(again->DeleteValue(L"name"), RegistryResult::Ok);
    EXPECT_FALSE(key->ReadText(L"Name"));
    // Deleting a value that is already gone reports NotFound, not Ok.
    EXPECT_EQ(again->DeleteValue(L"name"), RegistryResult::NotFound);
  }
}

TEST_F(Registry, OpenFindsOnlyKeysThatExistWhateverTheirCase) {
  const std::wstring path = UniqueKey(L"Software\\QmTest");
  // Open never creates anything, so a key not made yet is not found.
  EXPECT_FALSE(RegistryKey::Open(RegistryRoot::CurrentUser, path));
  ASSERT_TRUE(RegistryKey::Create(RegistryRoot::CurrentUser, path + L"\\Deeper\\Still"));
  EXPECT_TRUE(RegistryKey::Open(RegistryRoot::CurrentUser, path)) << "parents are made with the key";
  std::wstring upper = path;
  // Upper-casing the whole path still has to find the same key, because key names ignore letter
  // case.
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  EXPECT_TRUE(RegistryKey::Open(RegistryRoot::CurrentUser, upper + L"\\DEEPER"));
  EXPECT_FALSE(RegistryKey::Open(RegistryRoot::LocalMachine, path)) << "the roots are separate";
}

// A 32-bit program's SOFTWARE key is kept under Wow6432Node; other keys are shared.
TEST_F(Registry, ThirtyTwoBitViewOfSoftwareLivesUnderWow6432Node) {
  const std::wstring name = UniqueKey(L"QmTest");
  // Written through the 32-bit view, the SOFTWARE key is placed under Wow6432Node.
  std::optional<RegistryKey> key32 = RegistryKey::Create(RegistryRoot::LocalMachine, L"SOFTWARE\\" + name, RegistryView::Bits32);
  ASSERT_TRUE(key32);
  ASSERT_EQ(key32->WriteText(L"Version", L"4.7.2"), RegistryResult::Ok);

  std::optional<RegistryKey> seen = RegistryKey::Open(RegistryRoot::LocalMachine, L"Software\\Wow6432Node\\" + name, RegistryView::Bits64);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->ReadText(L"Version"), L"4.7.2");
  // The 64-bit view of the same path finds nothing, because the key exists only under Wow6432Node.
  EXPECT_FALSE(RegistryKey::Open(RegistryRoot::LocalMachine, L"SOFTWARE\\" + name, RegistryView::Bits64));
  // A lower-case "software" in the 32-bit view is redirected just the same.
  std::optional<RegistryKey> back = RegistryKey::Open(RegistryRoot::LocalMachine, L"software\\" + name, RegistryView::Bits32);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ReadText(L"Version"), L"4.7.2");
}

}  // namespace
