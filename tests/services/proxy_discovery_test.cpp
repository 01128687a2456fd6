// Proxy discovery: the user's settings in the three items, logged, and the last item's number.
#include <gtest/gtest.h>

#include <string>

#include "platform/proxy_settings.h"
#include "services/proxy_discovery.h"
#include "support/environment.h"
#include "support/log_capture.h"

namespace {

#ifndef _WIN32
// The environment of one case: every proxy variable unset except those given.
class ProxyEnvironment {
 public:
  // Every proxy variable is unset first, so the machine's own environment cannot leak into a case.
  explicit ProxyEnvironment(const std::vector<std::pair<std::string, std::string>>& set) {
    for (const char* name : kNames) qmtest::UnsetEnv(name);
    for (const auto& [name, value] : set) qmtest::SetEnv(name, value);
  }
  // Unsetting again on destruction leaves later cases and tests with no proxy variables.
  ~ProxyEnvironment() {
    for (const char* name : kNames) qmtest::UnsetEnv(name);
  }

 private:
  static constexpr const char* kNames[] = {"auto_proxy", "AUTO_PROXY", "http_proxy", "HTTP_PROXY",
                                           "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"};
};

TEST(ProxyDiscovery, EnvironmentMapsOntoTheThreeItems) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> lines;  // after " Get proxy: 1, 0"
    int result;
  };
  // Cases: no_proxy entries are trimmed and joined with ';'; a lone HTTPS proxy is written
  // "https="; two different proxies give "http=..;https=.."; equal ones collapse to one; lowercase
  // wins over uppercase unless empty; blank no_proxy entries log nothing; the result is the number
  // of the last item logged.
  const Case cases[] = {
      {{}, {}, 0},
      {{{"http_proxy", "proxy.test:3128"}, {"no_proxy", "localhost, .corp.test,127.0.0.1"}},
       {" Proxy info2: proxy.test:3128", " Proxy info3: localhost;.corp.test;127.0.0.1"}, 3},
      {{{"HTTPS_PROXY", "secure.test:443"}}, {" Proxy info2: https=secure.test:443"}, 2},
      {{{"http_proxy", "a.test:80"}, {"https_proxy", "b.test:443"}}, {" Proxy info2: http=a.test:80;https=b.test:443"}, 2},
      {{{"http_proxy", "same.test:80"}, {"HTTPS_PROXY", "same.test:80"}}, {" Proxy info2: same.test:80"}, 2},
      {{{"http_proxy", "lower.test:1"}, {"HTTP_PROXY", "upper.test:2"}}, {" Proxy info2: lower.test:1"}, 2},
      {{{"http_proxy", ""}, {"HTTP_PROXY", "upper.test:2"}}, {" Proxy info2: upper.test:2"}, 2},
      {{{"auto_proxy", "http://wpad.test/wpad.dat"}}, {" Proxy info1: http://wpad.test/wpad.dat"}, 1},
      {{{"auto_proxy", "http://wpad.test/wpad.dat"}, {"http_proxy", "p.test:8080"}},
       {" Proxy info1: http://wpad.test/wpad.dat", " Proxy info2: p.test:8080"}, 2},
      {{{"NO_PROXY", "*"}}, {" Proxy info3: *"}, 3},
      {{{"no_proxy", " , ,"}}, {}, 0},
  };
  for (const Case& c : cases) {
    ProxyEnvironment env(c.env);
    qmtest::LogCapture log;
    // The streamed size only tells the cases apart in a failure message.
    EXPECT_EQ(services::GetIEProxyConfig(), c.result) << c.env.size();
    // Every case logs the " Get proxy: 1, 0" line first, then one line per item found.
    std::vector<std::string> expected = {" Get proxy: 1, 0"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(log.messages(), expected);
  }
}
#else
// Under Wine the user has no proxy settings unless a test sets them: the call answers, and what it
// finds is logged item by item.
TEST(ProxyDiscovery, TheSystemCallAnswersAndItsItemsAreLogged) {
  // The expected values come from the platform's own answer, so the test holds for whatever
  // settings the Wine user has.
  const platform::ProxyQuery query = platform::CurrentUserProxyConfig();
  qmtest::LogCapture log;
  const int result = services::GetIEProxyConfig();
  ASSERT_FALSE(log.messages().empty());
  EXPECT_EQ(log.messages()[0].rfind(" Get proxy: ", 0), 0u);
  // Later items override earlier ones: the expected result is the number of the last item present,
  // or zero for none.
  int expected = 0;
  if (query.config.autoConfigUrl) expected = 1;
  if (query.config.proxy) expected = 2;
  if (query.config.proxyBypass) expected = 3;
  EXPECT_EQ(result, expected);
  // One header line plus one line for each item present.
  EXPECT_EQ(log.messages().size(), 1u + (query.config.autoConfigUrl ? 1 : 0) + (query.config.proxy ? 1 : 0) +
                                       (query.config.proxyBypass ? 1 : 0));
}
#endif

}  // namespace
