/*
 * Reads the harness's server locations and sample folders from environment variables, and totals
 * what the web server logged as sent. Every accessor goes through Need, which records a non-fatal
 * failure and yields an empty value when its variable is missing or empty. ServedBytes sums the
 * body bytes in the access log, and SettledServedBytes polls it until two readings agree.
 */
#include "wine/served.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace winetest {

// ADD_FAILURE is non-fatal, so the caller carries on with an empty string and fails later on
// whatever it was doing.
std::string Need(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || !*value) {
    ADD_FAILURE() << variable << " is not set: run these tests through scripts/wine-tests";
    return {};
  }
  return value;
}

std::string HttpOrigin() { return Need("QM_WINE_HTTP"); }
std::string HttpsOrigin() { return Need("QM_WINE_HTTPS"); }
std::filesystem::path WebRoot() { return Need("QM_WINE_WWW"); }
std::filesystem::path TestCa() { return Need("QM_WINE_CA"); }
std::filesystem::path OtherCa() { return Need("QM_WINE_OTHER_CA"); }
std::filesystem::path AccessLog() { return Need("QM_WINE_ACCESS_LOG"); }
std::filesystem::path SignedSamples() { return Need("QM_WINE_SIGNED"); }

// Any line holding the fragment anywhere is read as a leading status and byte count. Lines that do
// not start with two numbers, or that carry another status, add nothing. A missing log gives 0.
long long ServedBytes(const std::string& fragment, int status) {
  std::ifstream in(AccessLog());
  long long total = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find(fragment) == std::string::npos) continue;
    std::istringstream fields(line);
    int code = 0;
    long long bytes = 0;
    if (fields >> code >> bytes && code == status) total += bytes;
  }
  return total;
}

// Polls every 200 ms, 50 times, so for about ten seconds. It returns only on a positive reading
// equal to the one before. Otherwise it returns the last reading, which may be 0.
long long SettledServedBytes(const std::string& fragment, int status) {
  long long last = -1;
  for (int i = 0; i < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long long now = ServedBytes(fragment, status);
    if (now > 0 && now == last) return now;
    last = now;
  }
  return last;
}

}  // namespace winetest
