// The downloader-info query to the update server and the parse of its <Downloader> element.
#include <tinyxml2.h>

#include <cstdio>
#include <cstring>

#include "config/configure.h"
#include "config/label_parsing.h"
#include "net/libcurl_tool.h"
#include "platform/clock.h"
#include "system/endpoints.h"
#include "system/environment_probes.h"
#include "system/local_settings.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "system/text_parsing.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace names = telemetry::names;

namespace {

// A plain decimal integer that fits the field replaces it; any other text leaves it as it was.
template <class T>
void ReadNumber(const tinyxml2::XMLElement& e, T& field) {
  // Null text counts as empty; spaces, tabs, CR and LF are trimmed from both ends, so " 42\n" is
  // converted as "42".
  std::string_view text = e.GetText() ? e.GetText() : "";
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (const std::optional<T> value = textparse::Number<T>(text)) field = *value;
}

// Software_name from the reply is cut to this many wide characters.
constexpr std::size_t kSoftwareNameMax = 259;

// The update origin, plus a short host label used only in the log line.
struct Origin {
  std::string address;
  const char* hostLabel;
};

// The test environment wins over the site choice; test and secondary origins log as "cn", the
// primary as "com".
Origin ChooseOrigin(bool secondarySite) {
  if (FuntionImpl::IsTestEnv()) return {endpoints::UpdateTest(), "cn"};
  if (secondarySite) return {endpoints::UpdateSecondary(), "cn"};
  return {endpoints::UpdatePrimary(), "com"};
}

// Null text gives an empty string; other text goes through FuntionImpl::AnsiToWide.
std::wstring AnsiText(const tinyxml2::XMLElement& e) {
  const char* text = e.GetText();
  return text ? FuntionImpl::AnsiToWide(text) : std::wstring();
}

}  // namespace

// Snapshots the ids under the lock, builds and stores the query address, fetches the reply, logs
// timing and failures, and keeps the reply's <Downloader> element. The result is
// keepDownloaderElement's. bSync only picks the log wording and the timing event name; the request
// is the same.
int CConfigure::getDownloadInfoXml(bool bSync) {
  // The ids as one consistent set: a parse on another thread may be rewriting them.
  int languageId, downloaderId, siteId;
  bool secondarySite;
  {
    std::lock_guard lock(m_loadMutex);
    languageId = Language_id;
    downloaderId = Downloader_id;
    siteId = Site_id;
    secondarySite = isSecondarySite();
  }
  const Origin origin = ChooseOrigin(secondarySite);
  // Only a WOW64 process asks for package type 2.
  const char* suffix = FuntionImpl::IsWow64() ? "&package_type=2" : "";
  char buffer[512];
  // The origin goes in as an argument, never as part of the format.
  std::snprintf(buffer, sizeof buffer, "%s/queryDownloader?LanguageId=%d&SoftWareID=%d&SiteID=%d%s",
                origin.address.c_str(), languageId, downloaderId, siteId, suffix);
  const std::string url = buffer;
  {
    std::lock_guard lock(m_loadMutex);
    m_strQueryUrl = url;
  }
  const char* mode = bSync ? "Sync" : "Async";

  std::string reply;
  CURLcode result;
  {
    CLibcurlTool curl;
    LOG(INFO) << " GetDownloaderInfo(" << mode << ")...";
    const std::uint32_t start = platform::TickCount();
    result = curl.httpGet(url, reply, false);
    // Only resolve failures and timeouts get their own flow-error event; other codes are only
    // logged.
    if (result == CURLE_COULDNT_RESOLVE_HOST) telemetry::LogEvent(names::kOther, names::kFlowError, names::kDL003, false);
    else if (result == CURLE_OPERATION_TIMEDOUT) telemetry::LogEvent(names::kOther, names::kFlowError, names::kDL002, false);
    LOG(INFO) << " getDownloadInfoXml: LanguageId=" << languageId << "&SoftWareID=" << downloaderId
              << "&SiteID=" << siteId << suffix;
    // Unsigned subtraction stays correct across one wrap of the tick counter.
    const std::uint32_t elapsed = platform::TickCount() - start;
    // Truncated to whole seconds: 2500 ms gives 2.
    const int seconds = static_cast<int>(elapsed / 1000.0);
    LOG(INFO) << " GetDownloaderInfo(" << mode << ", " << origin.hostLabel << ") return " << static_cast<int>(result)
              << ", len=" << reply.size();
    char label[16];
    std::snprintf(label, sizeof label, "%d", seconds);
    telemetry::LogEvent(names::kOther, bSync ? names::kSyncGetCbsTime : names::kAsyncGetCbsTime, label, false);
  }

  // Whatever the transfer result, a whole element in what did arrive is used.
  return keepDownloaderElement(reply);
}

// "<Downloader>" is 12 characters and "</Downloader>" 13, so the search for the close starts after
// the opening tag, and the length runs from the opening '<' through the closing '>'. For
// "xx<Downloader>a</Downloader>": open 2, close 15, length 26. Only the swap is done under the
// lock.
int CConfigure::keepDownloaderElement(std::string_view reply) {
  const std::size_t open = reply.find("<Downloader>");
  if (open == std::string::npos) return 0;
  const std::size_t close = reply.find("</Downloader>", open + 12);
  if (close == std::string::npos) return 0;
  const std::size_t length = close - open + 13;
  auto element = std::make_unique<char[]>(length + 1);
  std::memcpy(element.get(), reply.data() + open, length);
  element[length] = '\0';
  std::lock_guard lock(m_loadMutex);
  m_pDownloaderXml = std::move(element);
  return 1;
}

// Holds m_loadMutex for the whole parse. A missing or empty element, or XML that fails to parse,
// marks the record not loaded and returns 0. Unknown children are ignored, and fields absent from
// the element keep their earlier values, since no reset runs here.
int CConfigure::parseDownloadInfoXml() {
  std::lock_guard lock(m_loadMutex);
  if (!m_pDownloaderXml || m_pDownloaderXml[0] == '\0') {
    m_nLoadState = 1;
    return 0;
  }
  tinyxml2::XMLDocument doc;
  if (doc.Parse(m_pDownloaderXml.get()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
    m_nLoadState = 1;
    return 0;
  }
  // The root is the <Downloader> element itself; each child carries one field.
  for (const auto* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string_view name = e->Name();
    if (name == "Downloader_id") ReadNumber(*e, Downloader_id);
    else if (name == "Software_id") ReadNumber(*e, Software_id);
    else if (name == "Site_id") ReadNumber(*e, Site_id);
    else if (name == "Downloader_type") ReadNumber(*e, Downloader_type);
    else if (name == "Filesize") ReadNumber(*e, Filesize);
    else if (name == "Software_name") {
      // Software_name alone is read as UTF-8; every other text goes through AnsiText.
      const char* text = e->GetText();
      Software_name = text ? FuntionImpl::Utf8ToWide(text) : std::wstring();
      if (Software_name.size() > kSoftwareNameMax) Software_name.resize(kSoftwareNameMax);
    } else if (name == "Software_version") Software_version = AnsiText(*e);
    else if (name == "Process_name") Process_name = config::RemoveLineBreaks(AnsiText(*e));
    else if (name == "Install_url") Install_url = AnsiText(*e);
    else if (name == "Download_url") Download_url = config::RemoveLineBreaks(AnsiText(*e));
    else if (name == "Banner_url") Banner_url = AnsiText(*e);
    else if (name == "Licensefile_url") Licensefile_url = AnsiText(*e);
    else if (name == "Md5") Md5 = AnsiText(*e);
    else if (name == "Extra_download_url") Extra_download_url = config::RemoveLineBreaks(AnsiText(*e));
    else if (name == "Cnet_download_url") Cnet_download_url = AnsiText(*e);
    else if (name == "Md5_extra") Md5_extra = AnsiText(*e);
  }
  appendRemotePaths();
  m_nLoadSource = 1;
  m_nLoadState = 2;  // last: a reader that sees 2 sees the fields above
  return 1;
}
