// "galog.json": the first-run-today test and the version record, over every state of the file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "telemetry/galog_file.h"

namespace {

// Reads the whole file as text, so a case can compare it byte for byte with what it wrote.
std::string Read(const std::filesystem::path& f) {
  std::ifstream in(f);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::filesystem::path& f, const std::string& text) { std::ofstream(f) << text; }

TEST(Galog, FirstRunTodayOverEveryStateOfTheFile) {
  // Each case writes its galog.json, or none when before is null, in a folder of its own and then
  // asks whether today is a first run.
  struct Case {
    const char* name;
    const char* before;  // null: no file
    bool isNew;
  };
  // Only a same-day record with numeric year, month and day counts as already run; a text year, a
  // missing date, cut-off JSON, an array and an empty file all count as a new day.
  const Case cases[] = {
      {"missing", nullptr, true},
      {"same day", R"({"year":2026,"month":12,"day":16,"version":"1"})", false},
      {"day before", R"({"year":2026,"month":12,"day":15,"version":"1","other":[1,2]})", true},
      {"year as text", R"({"year":"2026","month":12,"day":16})", true},
      {"no date", R"({"version":"1"})", true},
      {"corrupt", "{\"year\":2026,\"mon", true},
      {"not an object", "[2026,12,16]", true},
      {"empty", "", true},
  };
  const telemetry::CalendarDate today{2026, 12, 16};
  for (const Case& c : cases) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "galog.json";
    if (c.before) Write(file, c.before);
    EXPECT_EQ(telemetry::IsFirstRunToday(file, today), c.isNew) << c.name;
    // Whatever the file held before, it afterwards holds today's date as numbers.
    const Json::Value after = telemetry::ReadGalog(file);
    EXPECT_EQ(after["year"].asInt(), 2026) << c.name;
    EXPECT_EQ(after["day"].asInt(), 16) << c.name;
    if (!c.isNew) {
      EXPECT_EQ(Read(file), c.before) << c.name;  // left alone
    }
    // Only galog.json remains in the folder, so no extra file is left beside it after a write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << c.name;  // no leftovers
  }
}

TEST(Galog, ADateChangeRewritesTheDateAndKeepsForeignKeys) {
  qmtest::TempDir dir;
  const auto file = dir.path() / "galog.json";
  Write(file, R"({"year":2026,"month":12,"day":16,"version":"2.5.0.0","theirs":{"a":1}})");
  EXPECT_FALSE(telemetry::IsFirstRunToday(file, {2026, 12, 16}));
  // The first call on the new day writes day 17, which is why the repeated call returns false; the
  // version and the foreign object survive that write.
  EXPECT_TRUE(telemetry::IsFirstRunToday(file, {2026, 12, 17}));
  EXPECT_FALSE(telemetry::IsFirstRunToday(file, {2026, 12, 17}));
  const Json::Value after = telemetry::ReadGalog(file);
  EXPECT_EQ(after["day"].asInt(), 17);
  EXPECT_EQ(after["version"].asString(), "2.5.0.0");
  EXPECT_EQ(after["theirs"]["a"].asInt(), 1);
}

TEST(Galog, VersionRecordWritesOnlyWhenItChanges) {
  struct Case {
    const char* name;
    const char* before;
    bool rewritten;
  };
  // The file is rewritten unless it already holds the same version string: a missing file, an
  // absent or null version, another version and corrupt text all lead to a write.
  const Case cases[] = {
      {"missing", nullptr, true},
      {"absent", R"({"year":2026})", true},
      {"null", R"({"version":null,"year":2026})", true},
      {"other", R"({"version":"2.4.0.0","year":2026})", true},
      {"equal", R"({"version":"2.5.0.0","year":2026})", false},
      {"corrupt", "{{", true},
  };
  for (const Case& c : cases) {
    qmtest::TempDir dir;
    const auto file = dir.path() / "galog.json";
    if (c.before) Write(file, c.before);
    telemetry::UpdateVersionRecord(file, "2.5.0.0");
    const Json::Value after = telemetry::ReadGalog(file);
    EXPECT_EQ(after["version"].asString(), "2.5.0.0") << c.name;
    if (!c.rewritten) {
      EXPECT_EQ(Read(file), c.before) << c.name;
    }
    // Where the old file had a year, it must survive the version write, so the update keeps the
    // other members of the existing object.
    if (c.before && std::string(c.before).find("year") != std::string::npos) {
      EXPECT_EQ(after["year"].asInt(), 2026) << c.name;
    }
  }
}

TEST(Galog, AFolderThatCannotBeWrittenLeavesNoFileAndNoError) {
  qmtest::TempDir dir;
  // The parent folder does not exist, so the write cannot happen: the call still reports a first
  // run and no file appears.
  const auto file = dir.path() / "missing-folder" / "galog.json";
  EXPECT_TRUE(telemetry::IsFirstRunToday(file, {2026, 1, 1}));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
