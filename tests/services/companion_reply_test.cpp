// The companion key in the installer's name, the request address, the local file name, and the
// entries of a reply, refused when a name would leave its folder.
#include <gtest/gtest.h>

#include "services/companion_list.h"
#include "services/companion_reply.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"

namespace {

using services::CompanionKeyResult;

// The key comes from the text after the last underscore of the last path part, with only its final
// extension dropped. That text needs more than 20 characters beginning with "2", and the rest
// after the first 20 is the key: a 21-character suffix gives "k", and ".tar.exe" leaves
// "Ab12.tar". On failure the key stays empty, and an underscore in a folder name counts as no
// separator.
TEST(CompanionKey, ComesFromTheTextAfterTheLastUnderscore) {
  struct Case {
    std::wstring path;
    CompanionKeyResult result;
    std::string key;
  };
  const Case cases[] = {
      // 24 characters beginning with "2": the key is the last 4.
      {L"setup_20000000000000000000Ab12.exe", CompanionKeyResult::Found, "Ab12"},
      {L"/downloads/My_Tool_20000000000000000000Ab12.exe", CompanionKeyResult::Found, "Ab12"},
      {L"setup_20000000000000000000k.exe", CompanionKeyResult::Found, "k"},
      {L"setup_20000000000000000000Ab12", CompanionKeyResult::Found, "Ab12"},
      {L"setup_20000000000000000000Ab12.tar.exe", CompanionKeyResult::Found, "Ab12.tar"},
      {L"setup.exe", CompanionKeyResult::NoSeparator, ""},
      {L"/some_folder/setup.exe", CompanionKeyResult::NoSeparator, ""},
      {L"setup_20000000000000000000.exe", CompanionKeyResult::NoSymbol, ""},  // exactly 20
      {L"setup_30000000000000000000Ab12.exe", CompanionKeyResult::NoSymbol, ""},
      {L"setup_.exe", CompanionKeyResult::NoSymbol, ""},
  };
  for (const Case& c : cases) {
    std::string key;
    EXPECT_EQ(services::CompanionKey(c.path, key), c.result) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(key, c.key) << std::string(c.path.begin(), c.path.end());
  }
}

// A true second argument switches to the secondary host, and a true third argument gives
// package_type=2.
TEST(KitDownloadsUrl, HostBySiteAndPackageTypeByMachine) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  settings.set("endpoints", "content", "https://content.test");
  settings.set("endpoints", "content_secondary", "https://content-cn.test");
  EXPECT_EQ(services::KitDownloadsUrl("Ab12", false, false), "https://content.test/kitDownloads?t=Ab12&package_type=1");
  EXPECT_EQ(services::KitDownloadsUrl("Ab12", false, true), "https://content.test/kitDownloads?t=Ab12&package_type=2");
  EXPECT_EQ(services::KitDownloadsUrl("k", true, true), "https://content-cn.test/kitDownloads?t=k&package_type=2");
}

// The version goes before the last dot of the address's final part, joined with "_" even when the
// version is empty. A name without a dot gets it appended.
TEST(CompanionLocalName, VersionGoesBeforeTheExtension) {
  EXPECT_EQ(services::CompanionLocalName(L"https://cdn.test/a/tool.exe", L"1.2.0"), L"tool_1.2.0.exe");
  EXPECT_EQ(services::CompanionLocalName(L"https://cdn.test/a/tool.setup.msi", L"2"), L"tool.setup_2.msi");
  EXPECT_EQ(services::CompanionLocalName(L"https://cdn.test/a/tool", L"3"), L"tool_3");
  EXPECT_EQ(services::CompanionLocalName(L"tool.exe", L""), L"tool_.exe");
}

// Values of another type fall back to defaults: pid as text gives 0, a parent_pid beyond int range
// gives 0, and an array or object gives "". A numeric file_size becomes the text "2048", and the
// bare element 7 still adds an entry.
TEST(ParseCompanionReply, ReadsEveryKeyAndDefaultsWhatIsMissingOrOfAnotherType) {
  const services::CompanionReply reply = services::ParseCompanionReply(R"({
    "status": 0, "msg": "ok",
    "data": [
      {"pid": 11, "parent_pid": 1, "download": "https://cdn.test/tool.exe", "file_size": "1024",
       "file_md5": "0123456789abcdef0123456789abcdef", "launch_name": "tool.exe", "install_dir": "Tool",
       "country_limit": "CN,RU", "version": "1.2.0"},
      {"pid": "12", "parent_pid": 99999999999, "download": ["x"], "file_size": 2048, "version": {}},
      7
    ]})");
  ASSERT_TRUE(reply.parsed);
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(reply.msg, "ok");
  ASSERT_EQ(reply.data.size(), 3u);
  const services::CompanionEntry& a = reply.data[0];
  EXPECT_EQ(a.pid, 11);
  EXPECT_EQ(a.parent_pid, 1);
  EXPECT_EQ(a.download, "https://cdn.test/tool.exe");
  EXPECT_EQ(a.file_size, "1024");
  EXPECT_EQ(a.file_md5, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(a.launch_name, "tool.exe");
  EXPECT_EQ(a.install_dir, "Tool");
  EXPECT_EQ(a.country_limit, "CN,RU");
  EXPECT_EQ(a.version, "1.2.0");
  const services::CompanionEntry& b = reply.data[1];
  EXPECT_EQ(b.pid, 0) << "a text is no integer";
  EXPECT_EQ(b.parent_pid, 0) << "out of range";
  EXPECT_EQ(b.download, "");
  EXPECT_EQ(b.file_size, "2048");
  EXPECT_EQ(b.version, "");
  EXPECT_EQ(reply.data[2].pid, 0);

  struct Bad {
    const char* text;
    bool parsed;
    std::size_t entries;
  };
  // Text that is not JSON is not parsed. Valid JSON without a data array, such as [1, 2] or data
  // given as an object, and an empty data list all give no entries.
  const Bad others[] = {
      {"", false, 0},
      {"{\"status\": 1, \"data\": [", false, 0},
      {"not json", false, 0},
      {"[1, 2]", true, 0},
      {"{\"status\": 3, \"data\": {\"pid\": 1}}", true, 0},
      {"{\"status\": 0, \"data\": []}", true, 0},
  };
  for (const Bad& o : others) {
    const services::CompanionReply r = services::ParseCompanionReply(o.text);
    EXPECT_EQ(r.parsed, o.parsed) << o.text;
    EXPECT_EQ(r.data.size(), o.entries) << o.text;
  }
}

TEST(CheckCompanion, RefusesEveryNameThatWouldLeaveItsFolder) {
  // Aggregate fields in order: pid, parent_pid, download, file_size, file_md5, launch_name,
  // install_dir, country_limit, version.
  const services::CompanionEntry good{11, 1, "https://cdn.test/x/tool.exe", "1", "m", "tool.exe", "Tool", "", "1.2.0"};
  const services::CompanionCheck ok = services::CheckCompanion(good);
  // A null unsafeField means the entry is accepted and its local name and record are filled.
  EXPECT_EQ(ok.unsafeField, nullptr);
  EXPECT_EQ(ok.localName, L"tool_1.2.0.exe");
  EXPECT_EQ(ok.record.launchName, L"tool.exe");
  EXPECT_EQ(ok.record.installDir, L"Tool");

  struct Case {
    const char* field;
    std::string value;
  };
  // Each case changes one field of the good entry. The cases cover parent steps with either
  // separator, absolute paths, a drive prefix, a NUL followed by a path (kept by the 14-byte
  // length), and a download ending in "..".
  const Case cases[] = {
      {"launch_name", "../../evil.exe"},
      {"launch_name", "C:\\Windows\\evil.exe"},
      {"launch_name", std::string("tool.exe\0/../x", 14)},
      {"install_dir", ".."},
      {"install_dir", "/opt"},
      {"install_dir", "a\\..\\.."},
      {"version", "1/../../../x"},
      {"version", "..\\..\\x"},
      {"version", "D:x"},
      {"download", "https://cdn.test/..\\..\\evil.exe"},
      {"download", "https://cdn.test/c:evil.exe"},
      {"download", "https://cdn.test/.."},
  };
  for (const Case& c : cases) {
    services::CompanionEntry e = good;
    if (std::string(c.field) == "launch_name") e.launch_name = c.value;
    if (std::string(c.field) == "install_dir") e.install_dir = c.value;
    if (std::string(c.field) == "version") e.version = c.value;
    if (std::string(c.field) == "download") e.download = c.value;
    const services::CompanionCheck check = services::CheckCompanion(e);
    // ASSERT stops the test at the first value that is accepted.
    ASSERT_NE(check.unsafeField, nullptr) << c.field << " = " << c.value;
    // The check must name exactly the field that was changed.
    EXPECT_STREQ(check.unsafeField, c.field) << c.value;
  }
}

}  // namespace
