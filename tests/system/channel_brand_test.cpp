/*
 * Checks the channel and brand functions against fixed expectations. GetChannelType splits sites
 * into PPC or SEO. GetBrandToken picks a token by site and, for some sites, by what the download
 * address contains. Base64Decode reads the encoded table fields. Several cases compare two calls
 * instead of fixed strings, so the test does not depend on the table's token text.
 */
#include <gtest/gtest.h>

#include <set>

#include "build_settings.h"
#include "platform/base64.h"
#include "system/channel_brand.h"

namespace {

using FuntionImpl::GetBrandToken;
using FuntionImpl::GetChannelType;

TEST(ChannelType, PaidSitesArePpcAndEveryOtherSeo) {
  // The sample also holds neighbours of paid sites and out-of-range values, so an off-by-one or
  // range check shows up.
  const std::set<int> paid = {2, 8, 74, 84, 206, 293, 305, 338};
  for (int site : {-1, 0, 1, 2, 5, 8, 74, 84, 85, 206, 293, 305, 338, 360, 999})
    EXPECT_EQ(GetChannelType(site), paid.count(site) ? "PPC" : "SEO") << site;
}

TEST(BrandToken, SiteTwoChoosesTheSearchEngineFromTheAddressInAnyCase) {
  const struct {
    const char* url;
    const char* token;
  } cases[] = {
      {"https://dl.example.com/setup_Bing.exe", "Bing"},
      {"https://dl.example.com/SETUP_BING_2.exe", "Bing"},
      {"https://dl.example.com/setup_yahoo.exe", "Yahoo"},
      {"https://dl.example.com/setup_Yahoo_x.exe", "Yahoo"},
      {"https://dl.example.com/setup_bing_yahoo.exe", "Bing"},
      {"https://dl.example.com/bingo_setup.exe", "QMNET"},
      {"", "QMNET"},
  };
  // As the cases show, matching ignores case and Bing wins when both names appear. A word that
  // merely starts with bing, or an empty address, gives QMNET.
  for (const auto& c : cases) EXPECT_EQ(GetBrandToken(c.url, 2), c.token) << c.url;
}

TEST(BrandToken, TableRowsAndSitesOutsideIt) {
  // A site missing from the table gives its own number as text, negative numbers included.
  EXPECT_EQ(GetBrandToken("https://x/_bing.exe", 999), "999");
  EXPECT_EQ(GetBrandToken("", -5), "-5");
  EXPECT_EQ(GetBrandToken("_bing.", 1), GetBrandToken("", 1)) << "only site 2 looks for the engines";
  EXPECT_EQ(GetBrandToken("", 54), GetBrandToken("", 118));
  EXPECT_EQ(GetBrandToken("", 93), GetBrandToken("", 127));
  EXPECT_EQ(GetBrandToken("", 133), GetBrandToken("", 290));
  std::set<int> sites;
  // Every row must give a real token, neither empty nor the number fallback. The set of sites must
  // match the list exactly, so adding or dropping a row fails here.
  for (const auto& row : qm::build::kBrandTable) {
    sites.insert(row.site);
    EXPECT_FALSE(GetBrandToken("", row.site).empty()) << row.site;
    EXPECT_NE(GetBrandToken("", row.site), std::to_string(row.site)) << row.site;
  }
  EXPECT_EQ(sites, (std::set<int>{1, 2, 5, 6, 8, 10, 12, 14, 54, 61, 66, 74, 84, 90, 93, 118, 127, 133, 188, 191,
                                  206, 271, 272, 290, 293, 305, 336, 338, 354, 360}));
}

TEST(BrandToken, MarkerRowsDecodeTheirBase64AndChooseByTheMarker) {
  for (int site : {66, 84}) {
    SCOPED_TRACE(site);
    const qm::build::BrandRow* row = nullptr;
    for (const auto& r : qm::build::kBrandTable)
      if (r.site == site) row = &r;
    ASSERT_TRUE(row);
    // value_or("") turns a failed decode into an empty string, which the ASSERT on the marker then
    // catches.
    const std::string marker = platform::Base64Decode(row->marker64).value_or("");
    const std::string marked = platform::Base64Decode(row->markedToken64).value_or("");
    const std::string other = platform::Base64Decode(row->otherToken64).value_or("");
    ASSERT_FALSE(marker.empty());
    EXPECT_EQ(GetBrandToken("https://dl.example.com/a" + marker + "b.exe", site), marked);
    EXPECT_EQ(GetBrandToken("https://dl.example.com/plain.exe", site), other);
    EXPECT_NE(marked, other);
  }
}

TEST(Base64, DecodesStandardTextAndRefusesTheRest) {
  EXPECT_EQ(platform::Base64Decode(""), "");
  EXPECT_EQ(platform::Base64Decode("Zg=="), "f");
  EXPECT_EQ(platform::Base64Decode("Zm8="), "fo");
  EXPECT_EQ(platform::Base64Decode("Zm9v"), "foo");
  EXPECT_EQ(platform::Base64Decode("AP8A"), std::string("\0\xff\0", 3));
  // Three characters are not a whole group of four, and '*' is outside the alphabet; both give an
  // empty optional.
  EXPECT_FALSE(platform::Base64Decode("Zm9"));
  EXPECT_FALSE(platform::Base64Decode("Zm9*"));
}

}  // namespace
