// The country gate against a geolocation service on loopback.
#include <gtest/gtest.h>

#include "recording_host.h"
#include "services/country_gate.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "telemetry/event_recorder.h"

namespace {

// Every test gets its own settings in a temporary directory; serve replaces m_geo with a fresh
// loopback server and points the geo endpoint at it, which drops the previous server and its
// request count.
class CountryGate : public ::testing::Test {
 protected:
  // m_dir is declared before m_settings, so the directory exists when the override is built from
  // its path; reordering the two fields would break that.
  CountryGate() : m_settings(m_dir.path()) {}
  void serve(const std::string& body) {
    m_geo = qmtest::ServerReplying(body, "application/json");
    m_settings.set("endpoints", "geo", m_geo->origin() + "/json");
  }
  void unreachable() { m_settings.set("endpoints", "geo", "http://127.0.0.1:1/json"); }
  // Counts requests on the current server only, and is zero before any serve call.
  std::size_t requests() const { return m_geo ? m_geo->requestCount() : 0; }

  qmtest::TempDir m_dir;
  qmtest::SettingsOverride m_settings;
  servicestest::RecordingHost m_host;
  std::unique_ptr<qmtest::TestHttpServer> m_geo;
};

TEST_F(CountryGate, ExactCodesOfTheForbiddenListExclude) {
  struct Case {
    std::vector<std::wstring> forbidden;
    const char* reply;
    bool excluded;
    std::wstring cached;
  };
  // Only an exact, case-sensitive code from the forbidden list excludes: "cn" is cached but not
  // excluded, a numeric 86 is cached as the text "86", and replies that are not a JSON object
  // cache nothing.
  const Case cases[] = {
      {{L"CN"}, R"({"countryCode": "CN"})", true, L"CN"},
      {{L"RU", L"CN"}, R"({"status": "success", "countryCode": "CN", "query": "1.2.3.4"})", true, L"CN"},
      {{L"CN"}, R"({"countryCode": "cn"})", false, L"cn"},
      {{L"CN"}, R"({"countryCode": "US"})", false, L"US"},
      {{L"CN"}, R"({"status": "fail"})", false, L""},
      {{L"CN"}, R"({"countryCode": 86})", false, L"86"},
      {{L"CN"}, R"(["CN"])", false, L""},
      {{L"CN"}, "CN", false, L""},
  };
  for (const Case& c : cases) {
    // A fresh host per case, so the code cached by the previous case cannot stand in for this
    // case's lookup.
    servicestest::RecordingHost host;
    host.config.m_vecForbidCountry = c.forbidden;
    serve(c.reply);
    EXPECT_EQ(services::IsNotSupport(host, false), c.excluded) << c.reply;
    EXPECT_EQ(host.CountryCode().get(), c.cached) << c.reply;
  }
}

TEST_F(CountryGate, NoForbiddenCountriesNoRequestUnlessForced) {
  serve(R"({"countryCode": "CN"})");
  // With an empty forbidden list and no forcing, no lookup is made.
  EXPECT_FALSE(services::IsNotSupport(m_host, false));
  m_host.hasConfig = false;
  EXPECT_FALSE(services::IsNotSupport(m_host, false));
  EXPECT_EQ(requests(), 0u);
  // Forcing makes the lookup even with no configuration and caches the code, yet the answer stays
  // false.
  EXPECT_FALSE(services::IsNotSupport(m_host, true)) << "no configuration: nobody is excluded";
  EXPECT_EQ(requests(), 1u);
  EXPECT_EQ(m_host.CountryCode().get(), L"CN");
  m_host.hasConfig = true;
  m_host.config.m_vecForbidCountry = {L"CN"};
  // The forbidden list now matches the cached "CN", so the answer comes from the cache without a
  // second request.
  EXPECT_TRUE(services::IsNotSupport(m_host, false));
  EXPECT_EQ(requests(), 1u) << "a successful lookup is not repeated";
}

TEST_F(CountryGate, AFailedLookupIsRetriedAtTheNextCall) {
  m_host.config.m_vecForbidCountry = {L"CN"};
  unreachable();
  qmtest::LogCapture log;
  // The connection fails, the call answers false, and the logged line carries a nonzero return
  // code with empty content.
  EXPECT_FALSE(services::IsNotSupport(m_host, false));
  EXPECT_TRUE(log.hasLine("Get IP address ret:7  content:"));
  serve("");
  // Each serve call replaces the server; an empty or non-JSON reply also answers false and leaves
  // nothing cached, so the next call asks again.
  EXPECT_FALSE(services::IsNotSupport(m_host, false)) << "an empty reply";
  serve("<html>");
  EXPECT_FALSE(services::IsNotSupport(m_host, false));
  EXPECT_TRUE(log.hasLine("IP address parse fail"));
  serve(R"({"countryCode": "CN"})");
  EXPECT_TRUE(services::IsNotSupport(m_host, false));
  EXPECT_TRUE(log.hasLine(R"(Get IP address ret:0  content:{"countryCode": "CN"})"));
  EXPECT_TRUE(log.hasLine("IP address parse success"));
  EXPECT_TRUE(log.hasLine("current country code :CN"));
  EXPECT_TRUE(services::IsNotSupport(m_host, false));
  // The last server was asked once, by the call at 84; the call at 88 used the cached code.
  EXPECT_EQ(requests(), 1u);
}

TEST_F(CountryGate, StartUpRefusalShowsTheBoxReportsAndClosesTheWindow) {
  telemetry::ScopedEventRecorder events;
  m_host.config.m_vecForbidCountry = {L"CN"};
  serve(R"({"countryCode": "US"})");
  // A code outside the list: the call returns false and shows no box, posts no message and records
  // no event.
  EXPECT_FALSE(services::RefuseExcludedCountryAtStartup(m_host));
  EXPECT_TRUE(m_host.boxes().empty());
  EXPECT_TRUE(m_host.posted().empty());
  EXPECT_TRUE(events.events().empty());

  // A separate host, because m_host has cached "US" and would not ask the new server.
  servicestest::RecordingHost excluded;
  excluded.config.m_vecForbidCountry = {L"CN"};
  serve(R"({"countryCode": "CN"})");
  EXPECT_TRUE(services::RefuseExcludedCountryAtStartup(excluded));
  // The refusal shows one box with no owner, posts one close message with zero parameters and
  // records one event.
  EXPECT_EQ(excluded.boxes(), (std::vector<servicestest::ShownBox>{{services::kMsgNotSupportCountry, false}}));
  EXPECT_EQ(excluded.posted(), (std::vector<servicestest::PostedMessage>{{services::kWmClose, 0, 0}}));
  EXPECT_EQ(events.events(), (std::vector<telemetry::RecordedEvent>{{"Other", "CountryStartupForbided", "", false}}));
}

}  // namespace
