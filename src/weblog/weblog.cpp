/*
 * Holds the object's shared plumbing. Construction records the start tick and the default server
 * base. HttpGet is the single GET path: it traces each request, applies scaled timeouts and a size
 * cap, and clears the reply on failure. Proxy reads proxy.txt on each call, and MachineId hashes
 * the system volume id once and caches the result under the mutex.
 */
#include "weblog/weblog.h"

#include <fstream>

#include "platform/clock.h"
#include "platform/http_get_text.h"
#include "platform/machine_identity.h"
#include "system/endpoints.h"
#include "system/text_helpers.h"
#include "weblog/request_trace.h"
#include "weblog/time_limits.h"

namespace {

// No reply of the report server or the discovery file comes near this.
constexpr std::size_t kMaxGetReply = 1u << 20;

}  // namespace

// m_logPath is built from the parameter before m_workingFolder moves from it. This relies on
// m_logPath being declared before m_workingFolder, because members are initialised in declaration
// order.
WebLog::WebLog(std::filesystem::path workingFolder)
    : m_startTick(platform::TickCount()),
      m_serverBase(endpoints::ReportBase()),
      m_logPath(workingFolder / "Logs" / "SoftwareLog.log"),
      m_workingFolder(std::move(workingFolder)) {}

WebLog::~WebLog() = default;

std::string WebLog::ServerBase() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_serverBase;
}

int WebLog::HttpGet(const std::string& url, std::string& reply) const {
  weblog::TraceRequest({"GET", url, "", ""});
  platform::HttpGetTextLimits limits;
  // With a time_divisor of 10, both limits become 600 ms.
  limits.connectTimeoutMs = weblog::ScaledMs(6000);
  limits.receiveTimeoutMs = weblog::ScaledMs(6000);
  limits.maxBytes = kMaxGetReply;
  limits.caFile = endpoints::CaFile();
  reply.clear();
  const int rc = platform::HttpGetText(url, reply, limits);
  // A failed transfer never leaves a partial body, so callers can treat an empty reply as failure.
  if (rc != 0) reply.clear();
  return rc;
}

std::string WebLog::Proxy() const {
  std::ifstream in(m_workingFolder / "proxy.txt");
  std::string line;
  // A missing or empty file means no proxy. Only the first line counts; a trailing carriage return
  // is dropped and the line is cut to 255 bytes.
  if (!in || !std::getline(in, line)) return {};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > 255) line.resize(255);
  return line;
}

std::string WebLog::MachineId() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_machineIdDone) {
    const std::string volume = platform::SystemVolumeId();
    // An empty volume id gives an empty machine id, which is still cached, so the lookup is not
    // repeated.
    m_machineId = volume.empty() ? std::string() : FuntionImpl::Md5Hex(volume);
    m_machineIdDone = true;
  }
  return m_machineId;
}
