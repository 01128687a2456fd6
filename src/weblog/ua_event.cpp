// SendGAEvent: one Universal Analytics event as a form post.
#include "system/endpoints.h"
#include "weblog/client_id.h"
#include "weblog/url_encoding.h"
#include "weblog/weblog.h"

namespace {

bool Empty(const char* s) { return !s || !*s; }

}  // namespace

int WebLog::SendGAEvent(const char* trackingId, const char* appName, const char* appVersion, const char* category,
                        const char* action, const char* label, const char* tail) {
  // Every field except label is required: a null or empty one gives -2 before any request. A null
  // label is sent as an empty el.
  if (Empty(trackingId) || Empty(appName) || Empty(appVersion) || Empty(category) || Empty(action) || Empty(tail))
    return -2;
  using weblog::FormEncode;
  // The tail is the caller's own ready-made parameters: it goes as it is.
  const std::string body = "v=1&tid=" + FormEncode(trackingId) + "&cid=" + FormEncode(weblog::ClientId()) +
                           "&t=event&ec=" + FormEncode(category) + "&ea=" + FormEncode(action) +
                           "&el=" + FormEncode(label ? label : "") + "&an=" + FormEncode(appName) +
                           "&av=" + FormEncode(appVersion) + tail;
  // The proxy comes from proxy.txt on each call and is set on the shared client before the post.
  m_client.SetProxy(Proxy());
  if (m_client.Post(endpoints::Ua() + "/collect", "", body) != 0) return -1;
  const std::string reply = m_client.GetResponse();
  // A failed transfer, a status other than 200 and an empty body all give -1.
  if (m_client.GetResponseCode() != 200 || reply.empty()) return -1;
  // A body that begins with the three bytes GIF counts as delivered; any other non-empty 200 reply
  // gives -3.
  return reply.compare(0, 3, "GIF") == 0 ? 0 : -3;
}
