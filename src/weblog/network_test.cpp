// RunNetworkTest: six requests at once through one client and a fixed proxy; one line each.
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "network_test_settings.h"
#include "platform/dev_settings.h"
#include "weblog/weblog.h"

namespace {

// A development settings override under network_test takes precedence over the value built into
// the program, both for the proxy and for each target.
std::string Setting(const char* key, const char* built) {
  if (auto v = platform::DevSetting("network_test", key)) return *v;
  return built;
}

}  // namespace

int WebLog::RunNetworkTest() {
  weblog::CurlHttpClient client;
  client.SetProxy(Setting("proxy", qm::build::kNetworkTestProxy));
  std::mutex outputMutex;  // one whole line at a time on standard output
  static const char* const kKeys[6] = {"t1", "t2", "t3", "t4", "t5", "t6"};
  std::vector<std::thread> tasks;
  for (int i = 0; i < 6; ++i)
    tasks.emplace_back([&, i] {
      const std::string url = Setting(kKeys[i], qm::build::kNetworkTestTargets[i]);
      int rc;
      // Targets t1 to t3 are plain GETs, t4 posts a fixed JSON body, and t5 and t6 post an empty
      // body.
      if (i < 3)
        rc = client.Get(url, "");
      else if (i == 3)
        rc = client.Post(url, "",
                         "{\"fair_play_cert\":\"1\",\"key_fair_play_guid\":\"2\",\"fair_play_device_type\":\"3\","
                         "\"rq_data\":\"4\",\"rq_sig\":\"5\"}");
      else
        rc = client.Post(url, "", "");
      // The lock spans reading the response code and body and printing them, so each line comes
      // out whole.
      std::lock_guard<std::mutex> lock(outputMutex);
      if (rc != 0)
        std::printf("t%d:curl error %d\n", i + 1, rc);
      else
        std::printf("t%d(%ld):%s\n", i + 1, client.GetResponseCode(), client.GetResponse().c_str());
      std::fflush(stdout);
    });
  // Every thread is joined before returning because they hold references to locals. The result is
  // 0 whatever the requests did.
  for (auto& t : tasks) t.join();
  return 0;
}
