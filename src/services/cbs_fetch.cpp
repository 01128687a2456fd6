/*
 * Fetches the data service's privacy links and banner images and stores them through the service
 * host. Each entry point takes the product record from the host and builds its address. FetchReply
 * then tries up to three GETs 100 ms apart. The text is parsed by the cbs_reply functions, and
 * Usable lets only an Ok status through. Privacy entries become per-language link pairs in the
 * record. Banner entries are checked for a frame number and a file name, downloaded into the
 * working folder, loaded into the host's image cache and recorded. When every entry of a nonempty
 * reply has loaded, the host's window gets WM_BANNER_READY.
 */
#include "services/cbs_fetch.h"

#include <filesystem>
#include <optional>
#include <string>

#include "config/configure.h"
#include "net/libcurl_tool.h"
#include "platform/clock.h"
#include "services/cbs_reply.h"
#include "services/safe_names.h"
#include "services/service_host.h"
#include "services/signed_urls.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace names = telemetry::names;

namespace services {
namespace {

constexpr int kTries = 3;
constexpr unsigned kPauseMs = 100;

// Up to three requests; the reply of the first that brought text, or nothing.
std::optional<std::string> FetchReply(const std::string& url, const char* tag) {
  std::string response;
  CURLcode result = CURLE_FAILED_INIT;
  CLibcurlTool curl;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (attempt > 0) platform::SleepMs(kPauseMs);
    result = curl.httpGet(url, response, false);
    LOG(INFO) << " Get Cbs " << tag << "1: " << attempt << ", " << static_cast<int>(result) << ", " << url.size()
              << ", " << response.size();
    // A transfer that succeeds with an empty body counts as a failure and is retried.
    if (result == CURLE_OK && !response.empty()) return response;
  }
  return std::nullopt;
}

// Logs the parse and the error reply; true when the reply's elements may be used.
template <class Reply>
bool Usable(const Reply& reply, const std::string& text, const char* tag) {
  LOG(INFO) << " Get Cbs " << tag << "2: " << (reply.parseOk ? 1 : 0) << ", " << reply.errorLength;
  if (reply.status == CbsStatus::ErrorReply) LOG(INFO) << " Get Cbs " << tag << " fail: " << text;
  return reply.status == CbsStatus::Ok;
}

void StorePrivacy(CConfigure& config, const PrivacyEntry& entry) {
  // A member stays empty when the entry has no such field, and field names other than "tc" and "p"
  // are ignored.
  std::pair<std::wstring, std::wstring> urls;  // privacy, terms
  for (std::size_t j = 0; j < entry.urls.size(); ++j) {
    const PrivacyEntry::Url& u = entry.urls[j];
    LOG(INFO) << " Get Cbs tcp3: " << j << ", " << u.field << ", " << u.url.size();
    if (u.field == "tc") {
      urls.second = FuntionImpl::AnsiToWide(u.url);
      // An empty address is still stored, but it also raises a flow-error event: DL005 for terms,
      // DL004 for privacy.
      if (u.url.empty()) telemetry::LogEvent(names::kOther, names::kFlowError, names::kDL005, false);
    } else if (u.field == "p") {
      urls.first = FuntionImpl::AnsiToWide(u.url);
      if (u.url.empty()) telemetry::LogEvent(names::kOther, names::kFlowError, names::kDL004, false);
    }
  }
  // Stored for every entry, even when both addresses are empty.
  config.setLanguageUrls(entry.langCode, urls);
}

// The image's file name in the working folder: the number and the address's extension. Nothing
// when the number is no frame of the slide show or the name would leave the folder.
std::optional<std::wstring> BannerFileName(const BannerEntry& entry, int frames) {
  // sort is 1-based, so with 5 frames only 1 through 5 are accepted.
  if (entry.sort < 1 || entry.sort > frames) {
    LOG(INFO) << " Get Cbs Ban skip: number " << entry.sort << " is outside 1.." << frames;
    return std::nullopt;
  }
  const std::size_t dot = entry.banner_url.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : entry.banner_url.substr(dot);
  const std::wstring name = std::to_wstring(entry.sort) + FuntionImpl::AnsiToWide(extension);
  if (entry.banner_url.find('\0') != std::string::npos || !StaysInFolder(name)) {
    LOG(INFO) << " Get Cbs Ban skip: the file name of banner " << entry.sort << " would leave its folder";
    return std::nullopt;
  }
  return name;
}

// Downloads one banner image and hands it to the image cache; true when it loaded.
bool LoadBanner(IServiceHost& host, const BannerEntry& entry, const std::wstring& file, std::size_t i,
                std::size_t n, int& loaded, const DownloadEnvironment& environment) {
  // A failed download is retried up to three times with no pause. A download that succeeded but
  // that the image cache rejects ends the attempts at once.
  for (int attempt = 0; attempt < kTries; ++attempt) {
    LOG(INFO) << " Get Cbs Ban4: " << i << "/" << n << ", " << attempt;
    std::string cdnInfo;
    CDownLoadImpl download(nullptr, environment);
    const int result = download.SuperDownloadFile(FuntionImpl::AnsiToWide(entry.banner_url), file, cdnInfo, false, false);
    LOG(INFO) << " Get Cbs Ban5: " << result;
    if (result != ErrSuccess) continue;
    if (!host.LoadBannerImage(file)) {
      LOG(INFO) << " Get Cbs Ban" << loaded << " Fail";
      return false;
    }
    // loaded counts successes across the whole reply, and GetCbsBanner compares it with the entry
    // count.
    ++loaded;
    LOG(INFO) << " Get Cbs Ban" << loaded << " Success";
    // The record is updated only after the image has loaded, under the entry's frame number.
    if (CConfigure* config = host.GetConfigure())
      config->setBanner(entry.sort, {FuntionImpl::AnsiToWide(entry.banner_url), FuntionImpl::AnsiToWide(entry.jump_url),
                                     FuntionImpl::Utf8ToWide(entry.prompt), file, entry.sort});
    return true;
  }
  return false;
}

}  // namespace

// Always returns 0, whatever happens; the outcome shows only in the log and in the stored record.
int GetCbsPrivacy(IServiceHost& host) {
  CConfigure* config = host.GetConfigure();
  if (!config) return 0;
  const std::optional<std::string> text = FetchReply(FuntionImpl::GetPrivacyUrl(config->MainPid), "tcp");
  if (!text) return 0;
  const PrivacyReply reply = ParsePrivacyReply(*text);
  if (!Usable(reply, *text, "tcp")) return 0;
  for (const PrivacyEntry& entry : reply.entries) StorePrivacy(*config, entry);
  return 0;
}

int GetCbsBanner(IServiceHost& host, const DownloadEnvironment& environment) {
  CConfigure* config = host.GetConfigure();
  if (!config) return 0;
  const std::optional<std::string> text =
      FetchReply(FuntionImpl::GetBannerPicUrl(config->MainPid, host.CurrentLanguage()), "Ban");
  if (!text) return 0;
  const BannerReply reply = ParseBannerReply(*text);
  if (!Usable(reply, *text, "Ban")) return 0;

  const std::size_t n = reply.entries.size();
  const int frames = host.BannerFrameCount();
  int loaded = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const BannerEntry& entry = reply.entries[i];
    LOG(INFO) << " Get Cbs Ban3: " << entry.banner_url.size() << ", " << i << "/" << n;
    if (entry.banner_url.empty()) continue;
    const std::optional<std::wstring> name = BannerFileName(entry, frames);
    if (!name) continue;
    const std::wstring workDir = host.WorkDir();
    if (workDir.empty()) {
      LOG(INFO) << " Get Cbs Ban skip: no working folder";
      continue;
    }
    // The file is the working folder, the platform separator and the checked name, e.g. the folder
    // plus "3.png".
    const std::wstring file = workDir + static_cast<wchar_t>(std::filesystem::path::preferred_separator) + *name;
    LoadBanner(host, entry, file, i, n, loaded, environment);
  }
  // Skipped entries still count in n. So with 4 entries and 1 skipped, loaded is at most 3 and no
  // message is sent. An empty reply never sends it.
  if (n > 0 && static_cast<std::size_t>(loaded) == n) host.PostWindowMessage(WM_BANNER_READY, 0, 0);
  return 0;
}

}  // namespace services
