// GetUserIdentity: discovery, the user query and self-registration into the registry.
#include "platform/registry.h"
#include "weblog/identity_registry.h"
#include "weblog_fixture.h"

namespace {

using Identity = WebLogFixture;

// Accepts only 36 characters, with dashes at positions 8, 13, 18 and 23 and upper-case hex digits
// everywhere else.
bool LooksLikeGuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (s[i] == '-')) return false;
    if (!dash && !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    if (!dash && std::islower(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// With nothing stored, the call creates a GUID, takes user 1001 and writes both to the registry.
TEST_F(Identity, AFirstRunRegistersAFreshGuidAndUser1001) {
  const char* guid = nullptr;
  const char* user = nullptr;
  ASSERT_EQ(log->GetUserIdentity(&guid, &user), 0);
  EXPECT_TRUE(LooksLikeGuid(guid)) << guid;
  EXPECT_STREQ(user, "1001");
  const weblog::StoredIdentity stored = weblog::ReadStoredIdentity();
  EXPECT_EQ(stored.guid, std::string(guid));
  EXPECT_EQ(stored.userId, std::string("1001"));
  // No stored identity, so no user query; the IP lookup ran once (its reply said success).
  for (const auto& r : fakes.report.requests()) EXPECT_EQ(r.target.find("/QueryUser"), std::string::npos);
  EXPECT_EQ(fakes.ipcsv.count(), 1u);
  EXPECT_EQ(fakes.ipcsv.requests()[0].target, "/csv");
}

// The stored guid is sent to QueryUser escaped, with & as %26, together with a zh-cn
// accept-language header. The fake's reply gives user 77001, and no IP lookup runs.
TEST_F(Identity, AStoredIdentityIsConfirmedByTheUserQuery) {
  ASSERT_TRUE(weblog::WriteStoredIdentity("GUID-1&x", "5"));
  const char* guid = nullptr;
  const char* user = nullptr;
  ASSERT_EQ(log->GetUserIdentity(&guid, &user), 0);
  EXPECT_STREQ(guid, "GUID-1&x");
  EXPECT_STREQ(user, "77001");
  const auto reqs = fakes.report.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].target, qmtest::FakeReportingServices::kDiscoveryPath);
  EXPECT_EQ(reqs[1].target, "/QueryUser?guid=GUID-1%26x");
  EXPECT_EQ(reqs[1].headers.at("accept-language"), "zh-cn");
  EXPECT_EQ(fakes.ipcsv.count(), 0u);
}

// An empty QueryUser reply makes the call register again. It keeps the stored GUID, sets the user
// to 1001 and stores that.
TEST_F(Identity, AnEmptyUserReplyRegistersAgainKeepingTheStoredGuid) {
  ASSERT_TRUE(weblog::WriteStoredIdentity("KEEP", "5"));
  fakes.report.answerPath("/QueryUser", 200, "");
  const char* guid = nullptr;
  const char* user = nullptr;
  ASSERT_EQ(log->GetUserIdentity(&guid, &user), 0);
  EXPECT_STREQ(guid, "KEEP");
  EXPECT_STREQ(user, "1001");
  EXPECT_EQ(weblog::ReadStoredIdentity().userId, std::string("1001"));
}

// A 503 from QueryUser is tried three times. The call still returns 0 but hands back empty
// strings, and the stored user stays 5.
TEST_F(Identity, AnUnreachableUserQueryKeepsTheFieldsAndStillSucceeds) {
  ASSERT_TRUE(weblog::WriteStoredIdentity("G", "5"));
  fakes.report.answerPath("/QueryUser", 503, "");
  const char* guid = nullptr;
  const char* user = nullptr;
  ASSERT_EQ(log->GetUserIdentity(&guid, &user), 0);
  EXPECT_STREQ(guid, "");
  EXPECT_STREQ(user, "");
  std::size_t queries = 0;
  for (const auto& r : fakes.report.requests()) queries += r.target.rfind("/QueryUser", 0) == 0;
  EXPECT_EQ(queries, 3u);
  EXPECT_EQ(weblog::ReadStoredIdentity().userId, std::string("5"));
}

// Each case points discovery at a fresh fake and compares the server base before and after the
// call. A 200 reply with an address sets the base, without its trailing blanks. A reply with no
// address, or a failing status, keeps the base. An empty 200 reply sets the built-in report
// origin.
TEST_F(Identity, DiscoveryDecidesTheReportServerBase) {
  struct Case {
    int status;
    std::string reply;
    std::string base;  // expected afterwards; "<report>" for the fake's own origin
  };
  const std::string builtIn = fakes.report.origin();
  const Case cases[] = {
      {200, "http://127.0.0.1:1/api \r\n", "http://127.0.0.1:1/api"},  // trailing blanks go
      {200, "no address here", "<keep>"},
      {200, "", builtIn},
      {404, "http://ignored.example", "<keep>"},
  };
  for (const Case& c : cases) {
    qmtest::FakeReportingServices s;
    s.report.answerPath(qmtest::FakeReportingServices::kDiscoveryPath, c.status, c.reply);
    settings.set("endpoints", "discovery", s.report.origin() + qmtest::FakeReportingServices::kDiscoveryPath);
    const std::string before = log->ServerBase();
    log->GetUserIdentity(nullptr, nullptr);
    EXPECT_EQ(log->ServerBase(), c.base == "<keep>" ? before : c.base) << c.reply;
    // A failing discovery is tried three times.
    EXPECT_GE(s.report.count(), c.status == 200 ? 1u : 3u);
  }
}

}  // namespace
