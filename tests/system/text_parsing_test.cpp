/*
 * Checks the text parsing helpers: whole-text and leading number parsing into integer types,
 * finding and splitting header lines in HTTP response text, case-insensitive comparison and
 * recognising CDN addresses. Number gives a value only when the whole text is an optional minus
 * sign and digits that fit the type. LeadingNumber reads digits up to the first other character.
 * The header helpers work on one response text, FindHeaderName giving the offset that RestOfLine
 * then reads from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "system/text_parsing.h"

namespace {

TEST(TextParsing, WholeTextNumbersFitTheirTypeOrGiveNothing) {
  // 2147483648 is one past the int maximum, so only int64 takes it; 9223372036854775808 is one
  // past INT64_MAX, so neither type does.
  struct Case {
    const char* text;
    std::optional<int> asInt;
    std::optional<std::int64_t> asInt64;
  } cases[] = {
      {"0", 0, 0},
      {"-17", -17, -17},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", std::nullopt, 2147483648LL},
      {"9223372036854775807", std::nullopt, INT64_MAX},
      {"9223372036854775808", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"+5", std::nullopt, std::nullopt},
      {" 5", std::nullopt, std::nullopt},
      {"5 ", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(textparse::Number<int>(c.text), c.asInt);
    EXPECT_EQ(textparse::Number<std::int64_t>(c.text), c.asInt64);
  }
  // In base 16, FF4C69FF fits 32 bits, while 1FFFFFFFF needs 33 and gives nothing instead of
  // wrapping.
  EXPECT_EQ(textparse::Number<std::uint32_t>("FF4C69FF", 16), 0xFF4C69FFu);
  EXPECT_EQ(textparse::Number<std::uint32_t>("1FFFFFFFF", 16), std::nullopt);
}

TEST(TextParsing, LeadingNumbersStopAtTheFirstOtherCharacter) {
  struct Case {
    // Leading blanks are accepted only with skipBlanks; a minus sign, a lone other character and a
    // value beyond int64 give nothing, while "\r\n" or "/100" after the digits just ends the
    // number.
    const char* text;
    bool skipBlanks;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"1048576\r\n", false, 1048576},
      {"  42/100", true, 42},
      {"  42", false, std::nullopt},
      {"-1", false, std::nullopt},
      {"*", false, std::nullopt},
      {"99999999999999999999", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(textparse::LeadingNumber<std::int64_t>(c.text, 10, c.skipBlanks), c.value);
  }
}

TEST(TextParsing, HeaderNamesAtLineStartsInAnyCase) {
  const std::string_view text =
      "HTTP/1.1 206 Partial Content\r\nAccess-Control-Expose-Headers: Content-Range\r\ncontent-range: bytes 0-9/10\r\n";
  // The name must start a line, in any case, so the Expose-Headers line, which only mentions
  // Content-Range after its own name, is passed over and the lowercase line is found.
  const std::size_t at = textparse::FindHeaderName(text, "Content-Range:");
  ASSERT_NE(at, std::string_view::npos);
  EXPECT_EQ(textparse::RestOfLine(text, at), "content-range: bytes 0-9/10");

  // The blanks around the value and the line break are trimmed; a status line gives nothing.
  const auto line = textparse::SplitHeaderLine("Content-Length:  1234 \r\n");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->name, "Content-Length");
  EXPECT_EQ(line->value, "1234");
  EXPECT_FALSE(textparse::SplitHeaderLine("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(textparse::EqualsNoCase("CF-RAY", "cf-ray"));
  EXPECT_FALSE(textparse::EqualsNoCase("CF-RAY", "cf-ra"));
}

// Both narrow and wide strings are accepted, and the host text is matched exactly, so the
// uppercase host is not recognised.
TEST(TextParsing, CdnAddressesByTheirText) {
  EXPECT_TRUE(textparse::IsCdnAddress("https://cdn.example.com/p.exe"));
  EXPECT_TRUE(textparse::IsCdnAddress(L"https://dl.example.com/p.exe"));
  EXPECT_FALSE(textparse::IsCdnAddress("https://CDN.example.com/p.exe"));
  EXPECT_FALSE(textparse::IsCdnAddress(L"https://mirror.example.com/p.exe"));
}

}  // namespace
