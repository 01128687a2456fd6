// Names from services stay in the folder they are joined to.
#include <gtest/gtest.h>

#include <string>

#include "services/safe_names.h"

namespace {

TEST(StaysInFolder, PlainNamesStayEverythingThatLeavesIsRefused) {
  struct Case {
    std::wstring name;
    bool stays;
  };
  // Dots inside a name and the empty name stay; names made only of dots (or dots and blanks), any
  // separator, a drive prefix, a colon stream and an embedded NUL are refused.
  const Case cases[] = {
      {L"tool.exe", true},
      {L"Tool Kit", true},
      {L"1.2.0", true},
      {L"..tool", true},
      {L"tool..exe", true},
      {L"", true},
      {L"\u5de5\u5177.exe", true},
      {L"..", false},
      {L".", false},
      {L"...", false},
      {L".. ", false},
      {L"../tool.exe", false},
      {L"..\\tool.exe", false},
      {L"sub/tool.exe", false},
      {L"sub\\tool.exe", false},
      {L"/etc/passwd", false},
      {L"\\Windows\\evil.exe", false},
      {L"\\\\server\\share", false},
      {L"C:evil.exe", false},
      {L"C:\\evil.exe", false},
      {L"tool.exe:stream", false},
      {std::wstring(L"tool\0.exe", 9), false},
  };
  // The trace narrows each wide character to char, only to label a failing case.
  for (const Case& c : cases) EXPECT_EQ(services::StaysInFolder(c.name), c.stays) << std::string(c.name.begin(), c.name.end());
}

}  // namespace
