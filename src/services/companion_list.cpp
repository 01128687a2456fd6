/*
 * Looks up the companion programs offered with a toolkit installer. CompanionKey takes a key from
 * the installer's own file name, and KitDownloadsUrl turns it into a request address on the
 * content site. Fetch performs one GET and parses the reply. AcceptEntries then appends each entry
 * that passes the country and file-name checks to the host's companion list. The CompanionFetch
 * result records how far the lookup got, the address and the transfer code; the thread entry
 * discards it.
 */
#include "services/companion_list.h"

#include <cstdio>
#include <filesystem>

#include "config/configure.h"
#include "net/libcurl_tool.h"
#include "services/companion_reply.h"
#include "services/country_gate.h"
#include "services/service_host.h"
#include "system/endpoints.h"
#include "system/environment_probes.h"
#include "system/local_settings.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace services {

// The key is the text between the last underscore and the extension, from its 21st character on.
// For "kit_2" followed by 19 zeros and "ab12.exe", the text is 24 characters starting with '2', so
// the key is "ab12". Text of 20 characters or fewer, or not starting with '2', is NoSymbol.
CompanionKeyResult CompanionKey(const std::wstring& installerPath, std::string& key) {
  constexpr std::size_t kPathMax = 260;
  constexpr std::size_t kPrefix = 20;
  // The path is cut to 260 characters before the file name is taken, so a longer path loses the
  // end of its name.
  const std::wstring name =
      std::filesystem::path(installerPath.substr(0, kPathMax)).filename().wstring();
  const std::size_t underscore = name.rfind(L'_');
  if (underscore == std::wstring::npos) return CompanionKeyResult::NoSeparator;
  const std::size_t dot = name.rfind(L'.');
  // A dot before the underscore belongs to the stem, so the text then runs to the end of the name.
  const std::size_t end = dot != std::wstring::npos && dot > underscore ? dot : name.size();
  const std::wstring text = name.substr(underscore + 1, end - underscore - 1);
  if (text.size() <= kPrefix || text[0] != L'2') return CompanionKeyResult::NoSymbol;
  key = FuntionImpl::WideToAnsi(text.substr(kPrefix));
  return CompanionKeyResult::Found;
}

std::string KitDownloadsUrl(const std::string& key, bool secondarySite, bool wow64) {
  const std::string host = secondarySite ? endpoints::ContentSecondary() : endpoints::Content();
  // package_type 2 asks for the 64-bit package and 1 for the 32-bit one. snprintf cuts an address
  // longer than 511 characters.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%s/kitDownloads?t=%s%s", host.c_str(), key.c_str(),
                wow64 ? "&package_type=2" : "&package_type=1");
  return buffer;
}

namespace {

bool WithheldHere(IServiceHost& host, const CompanionEntry& entry) {
  const std::wstring limit = FuntionImpl::Utf8ToWide(entry.country_limit);
  if (limit.empty()) return false;
  // Reached only for entries with a country limit; the host's country code is read after this
  // call.
  IsNotSupport(host, true);
  const std::wstring code = host.CountryCode().get();
  // A plain substring test: a limit of "US,CA" withholds the entry for code "CA". An empty country
  // code never withholds.
  return !code.empty() && limit.find(code) != std::wstring::npos;
}

void AcceptEntries(IServiceHost& host, const CompanionReply& reply) {
  const std::wstring workDir = host.WorkDir();
  const wchar_t separator = static_cast<wchar_t>(std::filesystem::path::preferred_separator);
  for (const CompanionEntry& entry : reply.data) {
    if (WithheldHere(host, entry)) continue;
    const CompanionCheck check = CheckCompanion(entry);
    // unsafeField names the field whose local name would leave the working folder. Such an entry
    // is logged and dropped.
    if (check.unsafeField) {
      LOG(INFO) << " GetSubProgramInfo skip pid " << entry.pid << ": " << check.unsafeField
                << " would leave its folder";
      continue;
    }
    host.Companions().append(check.record, workDir + separator + check.localName);
  }
}

CompanionFetch Fetch(IServiceHost& host) {
  CompanionFetch fetch;
  if (!host.IsToolkit()) {
    LOG(INFO) << " GetSubProgramInfo is not toolkit";
    return fetch;
  }
  LOG(INFO) << " GetSubProgramInfo start";
  std::string key;
  switch (CompanionKey(host.InstallerPath(), key)) {
    case CompanionKeyResult::NoSeparator:
      LOG(INFO) << " GetSubProgramInfo get separate fail";
      fetch.outcome = CompanionOutcome::NoSeparator;
      return fetch;
    case CompanionKeyResult::NoSymbol:
      LOG(INFO) << " Symbol is empty";
      fetch.outcome = CompanionOutcome::NoSymbol;
      return fetch;
    case CompanionKeyResult::Found: break;
  }
  LOG(INFO) << " GetSubProgramInfo get rnclid success";
  const CConfigure* config = host.GetConfigure();
  fetch.url = KitDownloadsUrl(key, config && config->isSecondarySite(), FuntionImpl::IsWow64());
  if (FuntionImpl::IsFullLog()) LOG(INFO) << " GetSubProgramInfo the get url is:" << fetch.url;

  std::string response;
  {
    CLibcurlTool curl;
    // The client lives only for the transfer, and the block ends before parsing begins.
    if (!curl.valid()) {
      fetch.outcome = CompanionOutcome::NoClient;
      return fetch;
    }
    LOG(INFO) << " GetSubProgramInfo get from url";
    const CURLcode result = curl.httpGet(fetch.url, response, true);
    fetch.curlCode = static_cast<int>(result);
    LOG(INFO) << " GetSubProgramInfo finish ret:" << fetch.curlCode << ", reslength" << response.size();
  }
  if (fetch.curlCode != CURLE_OK) {
    fetch.outcome = CompanionOutcome::TransferFailed;
    return fetch;
  }
  // An empty body after a successful transfer is reported separately from a failed transfer.
  if (response.empty()) {
    fetch.outcome = CompanionOutcome::EmptyReply;
    return fetch;
  }
  const CompanionReply reply = ParseCompanionReply(response);
  LOG(INFO) << " GetSubProgramInfo parse:" << (reply.parsed ? 1 : 0) << ", " << reply.errors;
  if (!reply.parsed) {
    fetch.outcome = CompanionOutcome::BadReply;
    return fetch;
  }
  LOG(INFO) << " GetSubProgramInfo ret code:" << reply.status << ", cnt:" << reply.data.size();
  // A parsed reply counts as Listed even when its status is not success or every entry was
  // dropped; reply.status is only logged.
  AcceptEntries(host, reply);
  fetch.outcome = CompanionOutcome::Listed;
  return fetch;
}

}  // namespace

CompanionFetch FetchCompanions(IServiceHost& host) {
  CompanionFetch fetch = Fetch(host);
  // The end line is left out for the NotToolkit and NoSeparator outcomes.
  if (fetch.outcome != CompanionOutcome::NotToolkit && fetch.outcome != CompanionOutcome::NoSeparator)
    LOG(INFO) << " GetSubProgramInfo end";
  return fetch;
}

int GetSubProgramInfoThreadFunc(IServiceHost& host) {
  FetchCompanions(host);
  return 0;
}

}  // namespace services
