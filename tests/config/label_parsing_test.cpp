/*
 * Tables of inputs and expected results pin down the text parsers the product record relies on:
 * integer reading, the hex theme colour, delimiter splitting and the CDN address check. Each test
 * walks its table and streams the offending input with any failure, so one bad row does not hide
 * the others.
 */
#include <gtest/gtest.h>

#include <climits>

#include "config/label_parsing.h"

namespace {

using namespace config;

// Leading whitespace is skipped, one optional sign is taken and reading stops at the first
// non-digit, so "0x1F" and "- 3" both give 0. Out-of-range values saturate: 8589934592 clamps to
// INT_MAX as int but fits int64, while twenty digits clamp to INT64_MAX.
TEST(LabelParsing, IntegersReadLikeAtoi) {
  struct Case {
    const wchar_t* text;
    int asInt;
    std::int64_t asInt64;
  };
  const Case cases[] = {
      {L"123abc", 123, 123},
      {L" 42", 42, 42},
      {L"", 0, 0},
      {L"\t\n 7", 7, 7},
      {L"-17x", -17, -17},
      {L"+5", 5, 5},
      {L"abc", 0, 0},
      {L"12 34", 12, 12},
      {L"0x1F", 0, 0},
      {L"- 3", 0, 0},
      {L"8589934592", INT_MAX, 8589934592LL},
      {L"-99999999999", INT_MIN, -99999999999LL},
      {L"99999999999999999999", INT_MAX, INT64_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseIntText(c.text), c.asInt) << '"' << testing::PrintToString(std::wstring(c.text)) << '"';
    EXPECT_EQ(ParseInt64Text(c.text), c.asInt64) << testing::PrintToString(std::wstring(c.text));
  }
}

// One optional leading hash, then hex digits in either case up to the first non-hex character, so
// "#12G4" stops at G and gives 0x12. A space after the hash gives 0, and ten digits saturate at
// 0xFFFFFFFF.
TEST(LabelParsing, ThemeColourIsHexAfterTheHash) {
  struct Case {
    const wchar_t* text;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {L"#FF4C69FF", 0xFF4C69FFu}, {L"#ff4c69ff", 0xFF4C69FFu}, {L"FF4C69FF", 0xFF4C69FFu},
      {L"#12G4", 0x12u},           {L"#", 0u},                  {L"#xyz", 0u},
      {L"", 0u},                   {L"# 12", 0u},               {L"#1FFFFFFFFF", 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseThemeColor(c.text), c.colour) << testing::PrintToString(std::wstring(c.text));
}

// Every delimiter splits, so n delimiters give n+1 pieces and a lone "#" gives two empty strings.
// Only empty text gives no pieces, and a different delimiter leaves the text whole.
TEST(LabelParsing, ListsKeepEveryPieceIncludingEmptyOnes) {
  using List = std::vector<std::wstring>;
  struct Case {
    const wchar_t* text;
    wchar_t delimiter;
    List entries;
  };
  const Case cases[] = {
      {L"en#ja#zh-cn#es#de#fr#ru#pt#ar#it#zh-tw#ko#th#my", L'#',
       {L"en", L"ja", L"zh-cn", L"es", L"de", L"fr", L"ru", L"pt", L"ar", L"it", L"zh-tw", L"ko", L"th", L"my"}},
      {L"en#ja", L'#', {L"en", L"ja"}},
      {L"a##b", L'#', {L"a", L"", L"b"}},
      {L"a#", L'#', {L"a", L""}},
      {L"#", L'#', {L"", L""}},
      {L"", L'#', {}},
      {L"CN", L',', {L"CN"}},
      {L"CN,,us", L',', {L"CN", L"", L"us"}},
      {L"en#ja", L',', {L"en#ja"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitList(c.text, c.delimiter), c.entries) << testing::PrintToString(std::wstring(c.text));
}

// In these rows only a lower-case cdn or dl followed by a dot counts; "download.", "CDN." and a
// "cdn/" path segment are all rejected.
TEST(LabelParsing, CdnAddressesContainCdnOrDlAnywhere) {
  struct Case {
    const wchar_t* address;
    bool cdn;
  };
  const Case cases[] = {
      {L"https://cdn.example.com/a.exe", true},  {L"https://dl.example.com/a.exe", true},
      {L"https://example.com/dl.exe", true},     {L"https://download.example.com/a.exe", false},
      {L"https://CDN.example.com/a.exe", false}, {L"https://example.com/cdn/a.exe", false},
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCdnAddress(c.address), c.cdn) << testing::PrintToString(std::wstring(c.address));
}

}  // namespace
