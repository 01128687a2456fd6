#include "platform/proxy_settings.h"

#include <cstdlib>
#include <string>

#include "platform/text.h"

namespace platform {
namespace {

// The lower-case form wins, as curl reads them; an empty value counts as unset.
std::string Variable(const char* lower, const char* upper) {
  for (const char* name : {lower, upper}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

// The environment is in the locale's codeset.
std::wstring Wide(const std::string& text) { return AnsiToWide(text); }

// The system's list form: entries separated by ";", no blanks.
std::string SemicolonList(const std::string& commaList) {
  std::string out, entry;
  auto flush = [&] {
    if (entry.empty()) return;
    if (!out.empty()) out += ';';
    out += entry;
    entry.clear();
  };
  for (char c : commaList) {
    if (c == ',' || c == ';') flush();
    else if (c != ' ' && c != '\t') entry += c;
  }
  flush();
  return out;
}

}  // namespace

ProxyQuery CurrentUserProxyConfig() {
  ProxyQuery query;
  query.succeeded = true;
  const std::string script = Variable("auto_proxy", "AUTO_PROXY");
  const std::string http = Variable("http_proxy", "HTTP_PROXY");
  const std::string https = Variable("https_proxy", "HTTPS_PROXY");
  const std::string bypass = SemicolonList(Variable("no_proxy", "NO_PROXY"));
  if (!script.empty()) query.config.autoConfigUrl = Wide(script);
  // One server for both schemes is written alone, as the system writes "use one server for all".
  if (!http.empty() && (https.empty() || https == http)) {
    query.config.proxy = Wide(http);
  } else if (!http.empty() || !https.empty()) {
    std::string list;
    if (!http.empty()) list = "http=" + http;
    if (!https.empty()) list += (list.empty() ? "" : ";") + std::string("https=") + https;
    query.config.proxy = Wide(list);
  }
  if (!bypass.empty()) query.config.proxyBypass = Wide(bypass);
  return query;
}

}  // namespace platform
