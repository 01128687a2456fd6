/*
 * Exercises CConfigure, which fills the product record from the labels of a Product_config group
 * in a paint manager. loadProductConfig reads the layout fields and leaves the fields of absent
 * labels unchanged. loadConfigFile is the fallback that reads the download fields, rebuilds the
 * remote path list and marks the file as the source. printContent then logs the record, and the
 * tests compare the captured log messages line for line. Per-language addresses and banners are
 * checked as small stores keyed by code and by number.
 */
#include <gtest/gtest.h>

#include "config/configure.h"
#include "kit/zip_archive.h"
#include "platform/resource.h"
#include "layout_fixture.h"
#include "support/log_capture.h"

namespace {

using configtest::Labels;
using configtest::ManagerWithLabels;
using List = std::vector<std::wstring>;

// The expected values come from the shipped embedded resource, so they change whenever that skin's
// configuration does.
TEST(ProductRecord, ShippedConfigurationOfTheEmbeddedSkin) {
  auto manager = configtest::ManagerWithEmbeddedSkin();
  ASSERT_TRUE(manager);
  CConfigure config;
  config.loadProductConfig(*manager);

  EXPECT_EQ(config.Downloader_id, 113);
  EXPECT_EQ(config.Site_id, 1);
  EXPECT_EQ(config.Language_id, 1033);
  EXPECT_EQ(config.MainPid, 201);
  EXPECT_EQ(config.Gif_duration, 3);
  EXPECT_EQ(config.theme_color, 0xFF4C69FFu);
  EXPECT_EQ(config.Software_name, L"Quillmark Demo Studio");
  ASSERT_EQ(config.m_vecLanguage.size(), 14u);
  EXPECT_EQ(config.m_vecLanguage.front(), L"en");
  EXPECT_EQ(config.m_vecLanguage.back(), L"my");
  EXPECT_EQ(config.m_vecForbidCountry, List{L"CN"});
  // Country matching is exact and case-sensitive, so "cn" and an empty code are not forbidden.
  EXPECT_TRUE(config.isForbiddenCountry(L"CN"));
  EXPECT_FALSE(config.isForbiddenCountry(L"cn"));
  EXPECT_FALSE(config.isForbiddenCountry(L""));
  EXPECT_EQ(config.PrivacyUrl, L"https://www.example.invalid/privacy");
  // The labels of the download fields wait for the fallback.
  EXPECT_TRUE(config.Software_version.empty());
  // Source 0 is what printContent reports as Nothing; the fallback later sets both state and
  // source to 2.
  EXPECT_EQ(config.m_nLoadState, 1);
  EXPECT_EQ(config.m_nLoadSource, 0);

  // The start-up reads the identifier as text after skipping three bytes: the file's byte-order mark.
  const platform::ResourceBytes skin = platform::FindResource("ZIPRES", 138);
  auto zip = CZipArchive::OpenFromMemory(skin.data, skin.size);
  ASSERT_TRUE(zip);
  std::string file;
  ASSERT_TRUE(zip->ReadEntry("configure/configure.xml", file));
  EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
}

// Only labels that are present overwrite fields. The two lists are the exception: they are cleared
// before reading, and an empty ForbidCountries text splits into no entries.
TEST(ProductRecord, MissingLabelsLeaveTheirFieldsAlone) {
  auto manager = ManagerWithLabels({{"Site_id", "290"}, {"Downloader_id", "x7"}, {"ForbidCountries", ""}});
  CConfigure config;
  config.Software_name = L"kept";
  config.Gif_duration = 5;
  config.m_vecLanguage = {L"stale"};
  config.m_vecForbidCountry = {L"stale"};
  config.loadProductConfig(*manager);

  EXPECT_EQ(config.Site_id, 290);
  EXPECT_TRUE(config.isSecondarySite());
  EXPECT_EQ(config.Downloader_id, 0) << "a text that is no number reads as 0";
  EXPECT_EQ(config.Software_name, L"kept");
  EXPECT_EQ(config.Gif_duration, 5);
  EXPECT_TRUE(config.m_vecLanguage.empty()) << "emptied even without a Language_str label";
  EXPECT_TRUE(config.m_vecForbidCountry.empty());
}

// Both predicates test membership in fixed sets, not ranges. 55 and 289 lie between secondary
// sites and still fail, as do 66 and 286 next to extra-text downloaders.
TEST(ProductRecord, SiteAndDownloaderSets) {
  CConfigure config;
  for (int site : {54, 93, 118, 127, 133, 290}) {
    config.Site_id = site;
    EXPECT_TRUE(config.isSecondarySite()) << site;
  }
  for (int site : {0, 1, 55, 289}) {
    config.Site_id = site;
    EXPECT_FALSE(config.isSecondarySite()) << site;
  }
  for (int id : {67, 68, 69, 128, 135, 157, 169, 226, 263, 285}) {
    config.Downloader_id = id;
    EXPECT_TRUE(config.showsExtraText()) << id;
  }
  for (int id : {0, 113, 66, 286}) {
    config.Downloader_id = id;
    EXPECT_FALSE(config.showsExtraText()) << id;
  }
}

// loadConfigFile replaces m_vecRemotePath rather than appending to it. It adds the download
// address and then the extra one, each only when non-empty and not CDN-style, and keeps identical
// addresses twice. In every row Downloader_type 3 is reset to 1, and state and source become 2.
TEST(ProductRecord, FallbackBuildsRemotePathsFromNonCdnAddresses) {
  struct Case {
    const char* download;
    const char* extra;
    List remote;
  };
  const Case cases[] = {
      {"https://dl.example.com/p.exe", "https://cdn.example.com/p.exe", {}},
      {"https://mirror.example.com/p.exe", "https://cdn.example.com/p.exe", {L"https://mirror.example.com/p.exe"}},
      {"https://cdn.example.com/p.exe", "https://mirror.example.com/p.exe", {L"https://mirror.example.com/p.exe"}},
      {"https://mirror.example.com/p.exe", "https://mirror.example.com/p.exe",
       {L"https://mirror.example.com/p.exe", L"https://mirror.example.com/p.exe"}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.download + std::string(" | ") + c.extra);
    auto manager = ManagerWithLabels({{"Download_url", c.download}, {"Extra_download_url", c.extra}});
    CConfigure config;
    config.Downloader_type = 3;
    config.m_vecRemotePath = {L"from an earlier reply"};
    EXPECT_EQ(config.loadConfigFile(*manager), 1);
    EXPECT_EQ(config.m_vecRemotePath, c.remote);
    EXPECT_EQ(config.Downloader_type, 1);
    EXPECT_EQ(config.m_nLoadState, 2);
    EXPECT_EQ(config.m_nLoadSource, 2);
  }
}

// Unlike loadProductConfig, the fallback treats each absent label as empty, so Language_id reads
// as 0 and the stale Md5_extra is cleared. Filesize "123abc" reads as 123, the way the integer
// parser reads it, and replaces 99.
TEST(ProductRecord, FallbackReadsEveryDownloadFieldAndPrintsItsSource) {
  auto manager = ManagerWithLabels({{"Downloader_id", "113"},
                                    {"Software_id", "201"},
                                    {"Site_id", "7"},
                                    {"Software_name", "Demo"},
                                    {"Software_version", "2.0.1"},
                                    {"Process_name", "Demo.exe"},
                                    {"Install_url", "https://i.example.com"},
                                    {"Download_url", "https://dl.example.com/d.exe"},
                                    {"Extra_download_url", "https://cdn.example.com/d.exe"},
                                    {"Banner_url", "https://b.example.com"},
                                    {"Licensefile_url", "https://l.example.com"},
                                    {"Md5", "0123456789abcdef0123456789abcdef"},
                                    {"Filesize", "123abc"},
                                    {"Cnet_download_url", "https://c.example.com"}});
  CConfigure config;
  config.Language_id = 1033;  // no label: counts as empty, so 0
  config.Md5_extra = L"stale";
  config.Filesize = 99;
  config.loadConfigFile(*manager);

  // The capture starts after loading, so only printContent's 17 lines are compared.
  qmtest::LogCapture log;
  EXPECT_EQ(config.printContent(), 1);
  configtest::PrintedRecord expected{"File",
                                     "123",
                                     "113",
                                     "201",
                                     "7",
                                     "0",
                                     "Demo",
                                     "2.0.1",
                                     "https://dl.example.com/d.exe",
                                     "0123456789abcdef0123456789abcdef",
                                     "Demo.exe",
                                     "https://i.example.com",
                                     "https://b.example.com",
                                     "https://l.example.com",
                                     "https://cdn.example.com/d.exe",
                                     "https://c.example.com",
                                     ""};
  EXPECT_EQ(log.messages(), configtest::PrintContentLines(expected));
  // Both addresses are CDN-style, so no remote path remains.
  EXPECT_TRUE(config.m_vecRemotePath.empty());
}

// Only sources 1 and 2 have names; 0 and any other value, such as 3, print Nothing.
TEST(ProductRecord, PrintContentNamesTheSource) {
  const std::pair<int, const char*> cases[] = {
      {0, " Configure Load From Nothing! "},
      {1, " Configure Load From XML! "},
      {2, " Configure Load From File! "},
      {3, " Configure Load From Nothing! "},
  };
  for (const auto& [source, line] : cases) {
    // A fresh record and a fresh capture in each row keep earlier rows' messages out of front().
    CConfigure config;
    config.m_nLoadSource = source;
    qmtest::LogCapture log;
    config.printContent();
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ(log.messages().front(), line);
  }
}

// Each address falls back on its own: an empty privacy or terms entry uses the configured one
// while the other entry is kept. A second set for the same code replaces the first. Lookup uses
// the exact, case-sensitive code, so EN and the never-set ja both fall back.
TEST(ProductRecord, LanguageAddressesFallBackToTheConfiguredOnes) {
  CConfigure config;
  config.PrivacyUrl = L"https://fallback/privacy";
  config.LicenseUrl = L"https://fallback/terms";
  config.setLanguageUrls("en", {L"https://en/privacy", L"https://en/terms"});
  config.setLanguageUrls("de", {L"", L"https://de/terms"});
  config.setLanguageUrls("fr", {L"https://fr/old", L""});
  config.setLanguageUrls("fr", {L"https://fr/privacy", L""});

  struct Case {
    const char* code;
    const wchar_t* privacy;
    const wchar_t* terms;
  };
  const Case cases[] = {
      {"en", L"https://en/privacy", L"https://en/terms"},
      {"de", L"https://fallback/privacy", L"https://de/terms"},
      {"fr", L"https://fr/privacy", L"https://fallback/terms"},
      {"ja", L"https://fallback/privacy", L"https://fallback/terms"},
      {"EN", L"https://fallback/privacy", L"https://fallback/terms"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(config.getPrivacyUrl(c.code), c.privacy) << c.code;
    EXPECT_EQ(config.getLicenseUrl(c.code), c.terms) << c.code;
  }
}

// An unset number yields a default record whose number is 0. Setting an existing number replaces
// its record, so the second image wins.
TEST(ProductRecord, BannersAreStoredByNumber) {
  CConfigure config;
  const BannerRecord empty = config.getBanner(1);
  EXPECT_TRUE(empty.imageUrl.empty() && empty.jumpUrl.empty() && empty.caption.empty() && empty.imageFile.empty());
  EXPECT_EQ(empty.number, 0);

  config.setBanner(2, {L"https://b/2.png", L"https://jump", L"caption", L"banners/2.png", 2});
  config.setBanner(2, {L"https://b/2b.png", L"", L"", L"banners/2b.png", 2});
  EXPECT_EQ(config.getBanner(2).imageUrl, L"https://b/2b.png");
  EXPECT_EQ(config.getBanner(2).imageFile, L"banners/2b.png");
  EXPECT_EQ(config.getBanner(2).number, 2);
  EXPECT_EQ(config.getBanner(3).number, 0);
}

}  // namespace
