// The skin's number formats: what a package may ask for is filled, anything else is refused
// rather than handed to printf with an argument it does not have.
#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>

#include "ui/number_format.h"

namespace {

TEST(NumberFormat, FillsOneFloatingConversionAndRefusesTheRest) {
  struct Case {
    const wchar_t* format;
    double value;
    std::optional<std::wstring> want;
  };
  const Case cases[] = {
      {L"Space available: %.1fGB", 12.34, L"Space available: 12.3GB"},
      {L"Installing... %0.f%%", 42.6, L"Installing... 43%"},
      {L"\u8fdb\u5ea6 %0.f%%", 7, L"\u8fdb\u5ea6 7%"},
      {L"%lf|%5.2f", 1, std::nullopt},  // two numbers
      {L"%5.2f|", 3.14159, L" 3.14|"},
      {L"%-6.1e!", 1500, L"1.5e+03!"},
      {L"%g", 0.5, L"0.5"},
      {L"Space required: 512MB", 1, L"Space required: 512MB"},
      {L"100%% sure", 1, L"100% sure"},
      {L"", 1, L""},
      {L"%s", 1, std::nullopt},
      {L"%d GB", 1, std::nullopt},
      {L"%n", 1, std::nullopt},
      {L"%*.1f", 1, std::nullopt},
      {L"%.1Lf", 1, std::nullopt},
      {L"%999999.1f", 1, std::nullopt},  // would not fit the buffer; refused, not cut
      {L"%.99f", 1e300, std::nullopt},
      {L"ends with %", 1, std::nullopt},
      {L"50 % off", 1, std::nullopt},  // printf would read an unsigned argument here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.format, c.format + std::wcslen(c.format)).c_str());
    EXPECT_EQ(FormatWithNumber(c.format, c.value), c.want);
  }
}

}  // namespace
