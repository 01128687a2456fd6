/*
 * Implements the product record's reset, logging, site and downloader classification, and its two
 * caches of per-language addresses and banners. m_loadMutex serializes access to the download
 * fields, the query address and the kept element; m_mutex guards only the caches. Cache lookups
 * fall back: a language without its own address gets the record's default, and an unknown banner
 * number gets an empty record.
 */
#include "config/configure.h"

#include <algorithm>

#include "config/label_parsing.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace {

// Site ids for which isSecondarySite is true; the query then goes to the secondary update origin.
constexpr int kSecondarySites[] = {54, 93, 118, 127, 133, 290};
// Downloader ids for which showsExtraText is true.
constexpr int kExtraTextDownloaders[] = {67, 68, 69, 128, 135, 157, 169, 226, 263, 285};

// A linear search over a fixed array whose size is deduced from the argument.
template <std::size_t N>
bool OneOf(int value, const int (&set)[N]) {
  return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

std::string Narrow(const std::wstring& text) { return FuntionImpl::WideToAnsi(text); }

}  // namespace

CConfigure::CConfigure() = default;
CConfigure::~CConfigure() = default;

// Returns the download fields to the not-loaded state. The ids, Extra_download_url, Md5_extra,
// Cnet_download_url and Downloader_type are left as they are. It takes no lock itself;
// loadConfigFile calls it while holding m_loadMutex. Always returns 1.
int CConfigure::resetDownloadInfo() {
  Filesize = 0;
  Software_id = 0;
  m_nLoadState = 1;
  m_nLoadSource = 0;
  Software_name.clear();
  Software_version.clear();
  Download_url.clear();
  Md5.clear();
  Process_name.clear();
  Install_url.clear();
  Banner_url.clear();
  Licensefile_url.clear();
  m_vecRemotePath.clear();
  return 1;
}

void CConfigure::appendRemotePaths() {
  // Appends without clearing: only resetDownloadInfo empties m_vecRemotePath, so a parse without a
  // reset adds to the earlier entries.
  for (const std::wstring* address : {&Download_url, &Extra_download_url})
    if (!address->empty() && !config::IsCdnAddress(*address)) m_vecRemotePath.push_back(*address);
}

int CConfigure::printContent() {
  std::lock_guard lock(m_loadMutex);  // never a record half rewritten by a late parse
  // The label follows m_nLoadSource: 2 file, 1 server reply, anything else nothing.
  const char* source = m_nLoadSource == 2   ? " Configure Load From File! "
                       : m_nLoadSource == 1 ? " Configure Load From XML! "
                                            : " Configure Load From Nothing! ";
  LOG(INFO) << source;
  LOG(INFO) << " [File ContentLength]: " << Filesize;
  LOG(INFO) << " [Downloader Id]: " << Downloader_id;
  LOG(INFO) << " [SoftWare Id]: " << Software_id;
  LOG(INFO) << " [Site Id]: " << Site_id;
  LOG(INFO) << " [Language Id]: " << Language_id;
  LOG(INFO) << " [Software Name]: " << Narrow(Software_name);
  LOG(INFO) << " [Software Version]: " << Narrow(Software_version);
  LOG(INFO) << " [Remote Path]: " << Narrow(Download_url);
  LOG(INFO) << " [MD5 String]: " << Narrow(Md5);
  LOG(INFO) << " [Process Name]: " << Narrow(Process_name);
  LOG(INFO) << " [Install Url]: " << Narrow(Install_url);
  LOG(INFO) << " [Banner Url]: " << Narrow(Banner_url);
  LOG(INFO) << " [Licensefile Url]: " << Narrow(Licensefile_url);
  LOG(INFO) << " [Extra Download Url]: " << Narrow(Extra_download_url);
  LOG(INFO) << " [Cnet Download Url]: " << Narrow(Cnet_download_url);
  LOG(INFO) << " [MD5 Extra String]: " << Narrow(Md5_extra);
  return 1;
}

bool CConfigure::isSecondarySite() const { return OneOf(Site_id, kSecondarySites); }

bool CConfigure::showsExtraText() const { return OneOf(Downloader_id, kExtraTextDownloaders); }

// An exact, case-sensitive match against the entries read from ForbidCountries.
bool CConfigure::isForbiddenCountry(const std::wstring& code) const {
  return std::find(m_vecForbidCountry.begin(), m_vecForbidCountry.end(), code) != m_vecForbidCountry.end();
}

std::string CConfigure::getQueryUrl() const {
  std::lock_guard lock(m_loadMutex);
  // Returned as a copy under the lock because getDownloadInfoXml rewrites it, possibly on another
  // thread.
  return m_strQueryUrl;
}

std::string CConfigure::getDownloaderXml() const {
  std::lock_guard lock(m_loadMutex);
  return m_pDownloaderXml ? std::string(m_pDownloaderXml.get()) : std::string();
}

// The pair holds the privacy address first and the license address second; a later call for the
// same code replaces the earlier pair.
void CConfigure::setLanguageUrls(const std::string& code, const std::pair<std::wstring, std::wstring>& urls) {
  std::lock_guard lock(m_mutex);
  m_mapLanguageUrl[code] = urls;
}

std::wstring CConfigure::getPrivacyUrl(const std::string& code) {
  std::lock_guard lock(m_mutex);
  auto it = m_mapLanguageUrl.find(code);
  // A code that is missing, or stored with an empty privacy address, falls back to PrivacyUrl.
  if (it != m_mapLanguageUrl.end() && !it->second.first.empty()) return it->second.first;
  return PrivacyUrl;
}

std::wstring CConfigure::getLicenseUrl(const std::string& code) {
  std::lock_guard lock(m_mutex);
  auto it = m_mapLanguageUrl.find(code);
  // The same fallback, to LicenseUrl, for the pair's second member.
  if (it != m_mapLanguageUrl.end() && !it->second.second.empty()) return it->second.second;
  return LicenseUrl;
}

void CConfigure::setBanner(int number, const BannerRecord& banner) {
  std::lock_guard lock(m_mutex);
  m_mapBanner[number] = banner;
}

BannerRecord CConfigure::getBanner(int number) {
  std::lock_guard lock(m_mutex);
  auto it = m_mapBanner.find(number);
  // A copy; an unknown number gives a default record with empty texts and number 0.
  return it != m_mapBanner.end() ? it->second : BannerRecord{};
}
