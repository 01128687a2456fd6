// The product record: identifiers, names, download addresses and digests, window flags, and the
// caches the content-service threads fill.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/banner_record.h"

class CPaintManagerUI;

class CConfigure {
 public:
  CConfigure();
  ~CConfigure();
  CConfigure(const CConfigure&) = delete;
  CConfigure& operator=(const CConfigure&) = delete;

  // The Product_config labels of the loaded layout; a missing label leaves its field alone.
  void loadProductConfig(CPaintManagerUI& manager);
  int resetDownloadInfo();
  // Fallback: the download fields from the same labels; a missing label counts as empty.
  int loadConfigFile(CPaintManagerUI& manager);
  // Queries the update server; 1 when a <Downloader> element was found and kept.
  int getDownloadInfoXml(bool bSync);
  // Keeps the first whole <Downloader> element of a reply; 1 when there was one, otherwise the
  // element kept before stays.
  int keepDownloaderElement(std::string_view reply);
  // 1 when the kept element was parsed into the record.
  int parseDownloadInfoXml();
  int printContent();

  bool isSecondarySite() const;
  bool showsExtraText() const;
  bool isForbiddenCountry(const std::wstring& code) const;
  std::string getQueryUrl() const;
  // Copy of the kept <Downloader> element; empty when none was kept.
  std::string getDownloaderXml() const;

  void setLanguageUrls(const std::string& code, const std::pair<std::wstring, std::wstring>& urls);
  std::wstring getPrivacyUrl(const std::string& code);
  std::wstring getLicenseUrl(const std::string& code);
  void setBanner(int number, const BannerRecord& banner);
  BannerRecord getBanner(int number);

  // Atomic so that a thread may test whether another thread's load has finished.
  std::atomic<int> m_nLoadState{1};   // 1 not loaded, 2 loaded
  std::atomic<int> m_nLoadSource{0};  // 0 nothing, 1 server reply, 2 configuration file
  std::int64_t Filesize = 0;
  int Downloader_id = 0;
  int Software_id = 0;
  int Site_id = 0;
  int Language_id = 0;
  int Gif_duration = 0;
  int NeedStart_flag = 0;
  int admin_flag = 0;
  int MainPid = 0;
  int IsToolkit = 0;
  int StartSubProgram = 0;
  std::uint32_t theme_color = 0;
  std::wstring Software_name;
  std::wstring Software_version;
  std::wstring Process_name;
  std::wstring Install_url;
  std::wstring Extra_download_url;
  std::wstring Banner_url;
  std::wstring Licensefile_url;
  std::wstring Md5;
  std::wstring Download_url;
  std::wstring Cnet_download_url;
  std::wstring Md5_extra;
  std::vector<std::wstring> m_vecLanguage;
  std::vector<std::wstring> m_vecForbidCountry;
  std::vector<std::wstring> m_vecRemotePath;
  int Downloader_type = 3;
  std::wstring PrivacyUrl;
  std::wstring LicenseUrl;

 private:
  void appendRemotePaths();

  std::mutex m_mutex;  // held for each cache operation, and for nothing else
  std::string m_strQueryUrl;
  std::map<int, BannerRecord> m_mapBanner;
  std::map<std::string, std::pair<std::wstring, std::wstring>> m_mapLanguageUrl;
  std::unique_ptr<char[]> m_pDownloaderXml;
  // The two writers of the product fields (reply parse, fallback) take turns on this lock; it also
  // guards m_strQueryUrl and m_pDownloaderXml, which the start-up query and the worker's query share.
  mutable std::mutex m_loadMutex;
};
