// GetUserIdentity: report server discovery, the user query and self-registration.
#include "platform/machine_identity.h"
#include "system/endpoints.h"
#include "weblog/guid_text.h"
#include "weblog/identity_registry.h"
#include "weblog/url_encoding.h"
#include "weblog/weblog.h"

int WebLog::GetUserIdentity(const char** guid, const char** userId) {
  std::string reply;
  int rc = -1;
  // Makes up to three attempts at the discovery endpoint and stops at the first success.
  for (int attempt = 0; attempt < 3 && rc != 0; ++attempt) rc = HttpGet(endpoints::Discovery(), reply);
  if (rc == 0) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty discovery reply selects the built-in report base. A reply without http keeps the
    // current base, and a failed discovery changes nothing.
    if (reply.empty())
      m_serverBase = endpoints::ReportBase();
    else if (reply.find("http") != std::string::npos)
      m_serverBase = reply.substr(0, reply.find_last_not_of(" \t\r\n") + 1);  // a file's line end is no part of it
  }

  const weblog::StoredIdentity stored = weblog::ReadStoredIdentity();
  int query = -1;
  // The server is asked only when both values are stored, and its non-empty reply becomes the user
  // id as it stands.
  if (stored.guid && stored.userId) {
    const std::string url = ServerBase() + "/QueryUser?guid=" + weblog::EscapeValue(*stored.guid);
    rc = -1;
    for (int attempt = 0; attempt < 3 && rc != 0; ++attempt) rc = HttpGet(url, reply);
    // A failed query marks -2. The stored values are then neither loaded nor re-registered, so
    // m_guid and m_userId keep whatever they held.
    if (rc != 0) {
      query = -2;
    } else if (!reply.empty()) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_userId = reply;
      m_guid = *stored.guid;
      query = 0;
    }
  }
  // This path is reached when nothing or only part was stored, or when the server answered with an
  // empty body. The stored guid is reused, or a fresh one is made when none is stored.
  if (query == -1) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_guid = stored.guid.value_or("");
      m_userId = stored.userId.value_or("");
      if (m_guid.empty())
        if (auto g = platform::NewGuid()) m_guid = weblog::MachineGuidText(*g);
    }
    LookUpIpWhenMissing();
    std::string newGuid;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_userId = "1001";
      newGuid = m_guid;
    }
    // The write result is ignored, so a registry failure still returns the identity held in
    // memory.
    weblog::WriteStoredIdentity(newGuid, "1001");
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  // The pointers refer to member strings. They stay valid until a later call reassigns those
  // strings or the object is destroyed.
  if (guid) *guid = m_guid.c_str();
  if (userId) *userId = m_userId.c_str();
  return 0;
}
