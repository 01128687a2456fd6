/*
 * Prints each request of the reporting library on standard output through an observer. It also
 * keeps, under a mutex, the last result of every payload that TracedReporter sends.
 */
#include "app/qmctl/traced_reporter.h"

#include <cstdio>

#include "weblog/request_trace.h"

namespace qmctl {

void PrintRequestsAsTheyLeave() {
  weblog::SetRequestObserver([](const weblog::RequestTrace& r) {
    std::printf("> %s %s\n", r.method.c_str(), r.url.c_str());
    if (!r.header.empty()) std::printf("> %s\n", r.header.c_str());
    if (!r.body.empty()) std::printf("%s\n", r.body.c_str());
    // The flush makes each request appear as it leaves, even when standard output is a pipe.
    std::fflush(stdout);
  });
}

int TracedReporter::record(const char* payload, int result) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A null payload is keyed as the empty string. Sending the same payload again overwrites its
  // earlier result, so a later success clears an earlier failure.
  m_lastResult[payload ? payload : ""] = result;
  return result;
}

int TracedReporter::undelivered() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  int count = 0;
  // Any nonzero result counts as undelivered.
  for (const auto& [payload, result] : m_lastResult) count += result != 0;
  return count;
}

}  // namespace qmctl
