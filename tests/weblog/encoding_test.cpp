// What each encoding leaves alone and what it escapes.
#include <gtest/gtest.h>

#include "weblog/url_encoding.h"

namespace {

// One input and the output each of the three encoders must make of it.
struct Case {
  const char* in;
  const char* value;     // EscapeValue
  const char* form;      // FormEncode
  const char* fragment;  // EncodeGa4Fragment
};

// Unreserved characters pass through all three encoders. FormEncode writes a space as +.
// EncodeGa4Fragment keeps &, =, existing %XX escapes and !*'(), and writes its own escapes in
// lower-case hex, so "/" becomes %2f.
TEST(Encoding, EachEncodingKeepsItsOwnSetAndEscapesTheRest) {
  const Case cases[] = {
      {"abcXYZ09-._~", "abcXYZ09-._~", "abcXYZ09-._~", "abcXYZ09-._~"},
      {"a b", "a%20b", "a+b", "a%20b"},
      {"&k=v#x", "%26k%3Dv%23x", "%26k%3Dv%23x", "&k=v%23x"},
      {"100%", "100%25", "100%25", "100%25"},
      {"%2F stays", "%252F%20stays", "%252F+stays", "%2F%20stays"},
      {"/:+", "%2F%3A%2B", "%2F%3A%2B", "%2f%3a%2b"},
      {"!*'()", "%21%2A%27%28%29", "%21%2A%27%28%29", "!*'()"},
      {"\xc3\xbc", "%C3%BC", "%C3%BC", "%c3%bc"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weblog::EscapeValue(c.in), c.value) << c.in;
    EXPECT_EQ(weblog::FormEncode(c.in), c.form) << c.in;
    EXPECT_EQ(weblog::EncodeGa4Fragment(c.in), c.fragment) << c.in;
  }
}

// A % that is not followed by two hex digits is escaped as %25, even when the input ends right
// after it.
TEST(Encoding, AnEscapeCutShortAtTheEndIsEncoded) {
  EXPECT_EQ(weblog::EncodeGa4Fragment("a%2"), "a%252");
  EXPECT_EQ(weblog::EncodeGa4Fragment("a%"), "a%25");
  EXPECT_EQ(weblog::EncodeGa4Fragment("%zz"), "%25zz");
}

}  // namespace
