/*
 * Turns platform GUIDs into text: MachineGuidText gives the dashed upper-case form kept as the
 * machine identity. SessionId makes one undashed GUID on its first call and returns that same
 * string on every later call in the process.
 */
#include "weblog/guid_text.h"

#include <cstdio>
#include <mutex>

namespace weblog {

std::string MachineGuidText(const platform::Guid& g) {
  char text[40];
  const auto& d = g.data4;
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", unsigned(g.data1),
                unsigned(g.data2), unsigned(g.data3), d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
  return text;
}

const std::string& SessionId() {
  static std::once_flag once;
  static std::string id;
  // call_once makes concurrent first callers wait for a single generation. A failed NewGuid still
  // completes the once flag, so the id then stays empty for the rest of the process.
  std::call_once(once, [] {
    const auto g = platform::NewGuid();
    if (!g) return;
    char text[40];
    const auto& d = g->data4;
    std::snprintf(text, sizeof text, "%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", unsigned(g->data1),
                  unsigned(g->data2), unsigned(g->data3), d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
    id = text;
  });
  return id;
}

}  // namespace weblog
