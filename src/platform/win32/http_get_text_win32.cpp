/*
 * Downloads a URL's body through WinINet into a string. It returns 0 on success and -1 on any
 * failure. A session handle and a request handle are opened, timeouts and content decoding are
 * set, and the status must be 200. The body is then read in 16 KiB pieces and appended to out,
 * which is never cleared first.
 */
#include "platform/http_get_text.h"

#include <windows.h>
#include <wininet.h>

#include <cstdio>

namespace platform {
namespace {

struct InternetHandle {
  HINTERNET h = nullptr;
  ~InternetHandle() {
    if (h) InternetCloseHandle(h);
  }
};

}  // namespace

// The CA file cannot be handed to WinINet: it trusts the system store only.
int HttpGetText(const std::string& url, std::string& out, const HttpGetTextLimits& limits) {
  DWORD state = 0;
  const BOOL connected = InternetGetConnectedState(&state, 0);
  char agent[32];
  std::snprintf(agent, sizeof agent, "Agent%ld", static_cast<long>(GetTickCount()));
  // The configured proxy settings are used either way. Automatic proxy detection is allowed only
  // when the connection is reported as going through a proxy.
  const DWORD access = (connected && (state & INTERNET_CONNECTION_PROXY)) ? INTERNET_OPEN_TYPE_PRECONFIG
                                                                           : INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY;
  InternetHandle session{InternetOpenA(agent, access, nullptr, nullptr, 0)};
  if (!session.h) return -1;
  DWORD connectMs = limits.connectTimeoutMs, receiveMs = limits.receiveTimeoutMs;
  InternetSetOptionA(session.h, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof connectMs);
  InternetSetOptionA(session.h, INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveMs, sizeof receiveMs);
  BOOL decode = TRUE;
  InternetSetOptionA(session.h, INTERNET_OPTION_HTTP_DECODING, &decode, sizeof decode);
  static const char kHeaders[] =
      "Accept: */*\r\nAccept-Language: zh-cn\r\nAccept-Encoding: gzip, deflate\r\nUser-Agent: Mozilla/4.0 "
      "(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)";
  // The header length leaves out the terminating null. The flags fetch from the server and keep
  // the response out of the cache.
  InternetHandle request{InternetOpenUrlA(session.h, url.c_str(), kHeaders, static_cast<DWORD>(sizeof kHeaders - 1),
                                          INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE,
                                          0)};
  if (!request.h) return -1;
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoA(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
      status != 200)
    return -1;
  char piece[16384];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.h, piece, sizeof piece, &read)) return -1;
    if (read == 0) break;
    // A maxBytes of 0 means no limit. Otherwise the call fails once the body would exceed the
    // limit: with a limit of 20000, the second 16384-byte piece fails, and out keeps the first
    // piece.
    if (limits.maxBytes && out.size() + read > limits.maxBytes) return -1;
    out.append(piece, read);
  }
  return 0;
}

}  // namespace platform
