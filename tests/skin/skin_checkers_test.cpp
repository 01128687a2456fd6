// The package checks are only as good as these readers: a reader that accepts anything would let
// every package test pass, so each one is shown to reject what it must.
#include <gtest/gtest.h>

#include <string>

#include "skin_package.h"

namespace skintest {
namespace {

TEST(SkinCheckers, PrintfScannerFindsConversions) {
  struct Case {
    const char* text;
    bool valid;
    std::string types;  // conversion letters in order
  };
  const Case cases[] = {
      {"Space available : %.1fGB", true, "f"},
      {"Installing... %0.f%%", true, "f"},
      {"100%% done", true, ""},
      {"%s and %d", true, "sd"},
      {"%lf and %Lf", true, "ff"},
      {"50 % off", true, "o"},  // a blank is a flag: this reads an unsigned argument
      {"100 %!", false, ""},
      {"ends with %", false, ""},
      {"%.1f%% of %.1fGB", true, "ff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FormatScan scan = ScanPrintfFormat(c.text);
    EXPECT_EQ(scan.valid, c.valid);
    std::string types;
    for (const Conversion& conv : scan.conversions) types += conv.type;
    EXPECT_EQ(types, c.types);
  }
  FormatScan scan = ScanPrintfFormat("%.1Lf");
  ASSERT_EQ(scan.conversions.size(), 1u);
  EXPECT_EQ(scan.conversions[0].precision, ".1");
  EXPECT_EQ(scan.conversions[0].length, "L");
}

TEST(SkinCheckers, ImageAttributeForms) {
  auto plain = ParseImageAttribute("skin\\bar.png");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->file, "skin\\bar.png");
  EXPECT_FALSE(plain->hasSource);

  auto full = ParseImageAttribute("file='skin\\btn.png' source='30,0,60,30' corner='2,2,2,2'");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->file, "skin\\btn.png");
  ASSERT_TRUE(full->hasSource);
  EXPECT_EQ(full->left, 30);
  EXPECT_EQ(full->right, 60);
  EXPECT_EQ(full->bottom, 30);

  // "file" inside another key's name is not the file key.
  auto tricky = ParseImageAttribute("profile='x' file='a.png'");
  ASSERT_TRUE(tricky);
  EXPECT_EQ(tricky->file, "a.png");

  EXPECT_FALSE(ParseImageAttribute(""));
  EXPECT_FALSE(ParseImageAttribute("source='0,0,1,1'"));

  auto list = ParseAttributeList("width=\"8\" thumbnormalimage=\"file='s.bmp' source='0,0,8,32'\"");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].first, "thumbnormalimage");
  EXPECT_EQ(list[1].second, "file='s.bmp' source='0,0,8,32'");
}

TEST(SkinCheckers, ImageDecoderRejectsDamage) {
  const SkinPackage& package = LinkedPackage();
  const std::string* png = package.Bytes("skin/bar.png");
  ASSERT_NE(png, nullptr) << package.error();
  ASSERT_TRUE(DecodeImage(*png).ok) << DecodeImage(*png).error;

  std::string flipped = *png;
  flipped[flipped.size() / 2] ^= 0x5A;
  EXPECT_FALSE(DecodeImage(flipped).ok);
  EXPECT_FALSE(DecodeImage(png->substr(0, png->size() - 20)).ok);
  EXPECT_FALSE(DecodeImage("GIF89a....").ok);

  const std::string* bmp = package.Bytes("scrollbar.bmp");
  ASSERT_NE(bmp, nullptr);
  EXPECT_TRUE(DecodeImage(*bmp).ok);
  EXPECT_FALSE(DecodeImage(bmp->substr(0, 100)).ok);
}

TEST(SkinCheckers, Utf8Validation) {
  EXPECT_TRUE(IsValidUtf8("plain"));
  EXPECT_TRUE(IsValidUtf8("\xE8\xAF\xAD\xE8\xA8\x80 \xC4\x8C"));  // CJK and a Czech letter
  EXPECT_FALSE(IsValidUtf8("\xD3\xEF\xD1\xD4"));                   // the same words in a legacy code page
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));                           // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));                       // surrogate
  EXPECT_FALSE(IsValidUtf8("cut \xE8\xAF"));
}

}  // namespace
}  // namespace skintest
