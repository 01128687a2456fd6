// Signed data-service addresses: parameters in their order, the verify digest over them and the
// key, the host chosen by TestEnv.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "query_pairs.h"
#include "platform/folders.h"
#include "services/signed_urls.h"
#include "support/log_capture.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/text_helpers.h"

namespace {

// The same key is written into the settings and used again to recompute each digest.
constexpr const char* kKey = "Ab3dEf6hIj9kLm2n";

class SignedUrls : public ::testing::Test {
 protected:
  // Production host, staging host and signing key are set in this test's own settings before every
  // test.
  SignedUrls() : m_settings(m_dir.path()) {
    m_settings.set("endpoints", "data", "https://data.test");
    m_settings.set("endpoints", "data_test", "https://data-staging.test");
    m_settings.set("endpoints", "data_signing_key", kKey);
  }
  qmtest::TempDir m_dir;
  qmtest::SettingsOverride m_settings;
};

TEST_F(SignedUrls, AddressesCarryTheParametersInOrderAndTheirDigest) {
  struct Case {
    std::string url;
    std::string expected;
    std::string base;
  };
  // Worked case: the first address must end with Md5Hex("parent_pid=1234&timestamp=1700000000" +
  // kKey); out-of-range languages, 20 or -1, are sent as "en".
  const Case cases[] = {
      {FuntionImpl::GetPrivacyUrlAt(1234, 1700000000),
       "https://data.test/api/v1/user_privacy_info?parent_pid=1234&timestamp=1700000000&verify=",
       "parent_pid=1234&timestamp=1700000000"},
      {FuntionImpl::GetPrivacyUrlAt(-7, 0),
       "https://data.test/api/v1/user_privacy_info?parent_pid=-7&timestamp=0&verify=", "parent_pid=-7&timestamp=0"},
      {FuntionImpl::GetBannerPicUrlAt(1234, LANGUAGE_CHINESE, 1700000000),
       "https://data.test/api/v1/banners?lang_code=zh-cn&parent_pid=1234&timestamp=1700000000&type=1&verify=",
       "lang_code=zh-cn&parent_pid=1234&timestamp=1700000000&type=1"},
      // Past 2038 the time is still a 64-bit count.
      {FuntionImpl::GetBannerPicUrlAt(5, LANGUAGE_GERMAN, 4102444800),
       "https://data.test/api/v1/banners?lang_code=de&parent_pid=5&timestamp=4102444800&type=1&verify=",
       "lang_code=de&parent_pid=5&timestamp=4102444800&type=1"},
      // A language outside the table is sent as English.
      {FuntionImpl::GetBannerPicUrlAt(5, static_cast<EnumLanguage>(20), 1),
       "https://data.test/api/v1/banners?lang_code=en&parent_pid=5&timestamp=1&type=1&verify=",
       "lang_code=en&parent_pid=5&timestamp=1&type=1"},
      {FuntionImpl::GetBannerPicUrlAt(5, static_cast<EnumLanguage>(-1), 1),
       "https://data.test/api/v1/banners?lang_code=en&parent_pid=5&timestamp=1&type=1&verify=",
       "lang_code=en&parent_pid=5&timestamp=1&type=1"},
  };
  for (const Case& c : cases) {
    // ASSERT, because the digest is cut from the address right after this prefix.
    ASSERT_EQ(c.url.substr(0, c.expected.size()), c.expected) << c.url;
    const std::string verify = c.url.substr(c.expected.size());
    // The digest must be exactly 32 lowercase hex digits.
    EXPECT_TRUE(std::regex_match(verify, std::regex("[0-9a-f]{32}"))) << c.url;
    EXPECT_EQ(verify, FuntionImpl::Md5Hex(c.base + kKey)) << c.url;
  }
}

TEST_F(SignedUrls, TheDigestFollowsEveryParameterAndTheKey) {
  // The digest is whatever follows the last '='.
  const auto verify = [](const std::string& url) { return url.substr(url.rfind('=') + 1); };
  const std::string base = verify(FuntionImpl::GetBannerPicUrlAt(10, LANGUAGE_FRENCH, 100));
  EXPECT_EQ(verify(FuntionImpl::GetBannerPicUrlAt(10, LANGUAGE_FRENCH, 100)), base) << "same second, same address";
  EXPECT_NE(verify(FuntionImpl::GetBannerPicUrlAt(11, LANGUAGE_FRENCH, 100)), base);
  EXPECT_NE(verify(FuntionImpl::GetBannerPicUrlAt(10, LANGUAGE_ITALIAN, 100)), base);
  EXPECT_NE(verify(FuntionImpl::GetBannerPicUrlAt(10, LANGUAGE_FRENCH, 101)), base);
  // Only the case of the key's last letter changes, which must still change the digest.
  m_settings.set("endpoints", "data_signing_key", "Ab3dEf6hIj9kLm2N");
  EXPECT_NE(verify(FuntionImpl::GetBannerPicUrlAt(10, LANGUAGE_FRENCH, 100)), base);
}

TEST_F(SignedUrls, TwoAddressesOfTheSameSecondAreEqualAndUseTheClock) {
  const auto before = std::chrono::system_clock::now();
  const std::string a = FuntionImpl::GetPrivacyUrl(9);
  const std::string b = FuntionImpl::GetPrivacyUrl(9);
  // The clock is read before either call, so the sent time can only be the same or later; two
  // seconds of slack allow for a slow machine.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
  // Index 1 is the timestamp, because parent_pid is sent first.
  const long long sent = std::stoll(servicestest::QueryPairs(a)[1].second);
  EXPECT_GE(sent, now);
  EXPECT_LE(sent, now + 2);
  // The addresses are compared only when both calls fell in the same second.
  if (servicestest::QueryPairs(b)[1].second == std::to_string(sent)) {
    EXPECT_EQ(a, b);
  }
}

TEST_F(SignedUrls, LogLinesNameTheParts) {
  qmtest::LogCapture log;
  const std::string privacy = FuntionImpl::GetPrivacyUrlAt(42, 77);
  const std::string banner = FuntionImpl::GetBannerPicUrlAt(42, LANGUAGE_JAPANESE, 77);
  // Each address is logged with a label and its query, verify included.
  EXPECT_TRUE(log.hasLine(" TCP: parent_pid=42&timestamp=77&verify=" + privacy.substr(privacy.rfind('=') + 1)));
  EXPECT_TRUE(log.hasLine(" BAN: lang_code=ja&parent_pid=42&timestamp=77&type=1&verify=" +
                          banner.substr(banner.rfind('=') + 1)));
}

// The settings file beside the program selects the test host and changes nothing else.
TEST_F(SignedUrls, TestEnvSelectsTheTestHostOnly) {
  const std::filesystem::path cfg = platform::ProgramPath().parent_path() / "qm_downloader.cfg";
  const std::string production = FuntionImpl::GetBannerPicUrlAt(3, LANGUAGE_SPANISH, 55);
  // A settings file beside the program with TestEnv=1 switches the host for calls made while it
  // exists.
  std::ofstream(cfg) << "[Settings]\nTestEnv=1\n";
  const std::string test = FuntionImpl::GetBannerPicUrlAt(3, LANGUAGE_SPANISH, 55);
  const std::string privacyTest = FuntionImpl::GetPrivacyUrlAt(3, 55);
  // Removed before the checks, so other tests never see it even if an expectation fails.
  std::filesystem::remove(cfg);
  // Everything after the host, path and query included, must be unchanged.
  const std::string tail = production.substr(std::string("https://data.test").size());
  EXPECT_EQ(test, "https://data-staging.test" + tail);
  EXPECT_EQ(privacyTest.rfind("https://data-staging.test/api/v1/user_privacy_info?", 0), 0u) << privacyTest;
}

}  // namespace
