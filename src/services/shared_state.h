// The window fields that one service thread fills while another thread reads them: each keeps its
// own lock, held for one copy in or out and for nothing else.
#pragma once
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services {

// The cached country code: empty until a lookup succeeds, then never changed.
class SharedCountryCode {
 public:
  std::wstring get() const;
  // Keeps the code only while none is cached; true when it was kept.
  bool setIfEmpty(const std::wstring& code);

 private:
  mutable std::mutex m_mutex;
  std::wstring m_code;
};

// One accepted companion program, fields in the record's order.
struct CompanionRecord {
  int pid = 0;
  int parent_pid = 0;
  int downloaded = 0;  // set by the install worker after a successful download
  std::wstring download;
  std::wstring fileSize;
  std::wstring fileMd5;
  std::wstring launchName;
  std::wstring installDir;
  std::wstring version;  // only the local file name carries it; kept for listings
};

// The four parallel lists: records, download addresses, local paths, install folders. An entry
// goes into all four at once, so a reader that sees n install folders sees n of everything.
class CompanionLists {
 public:
  void clear();
  void append(const CompanionRecord& record, const std::wstring& localPath);
  std::size_t installDirCount() const;
  std::size_t recordCount() const;
  std::optional<CompanionRecord> record(std::size_t index) const;
  std::wstring downloadUrl(std::size_t index) const;   // empty past the end
  std::wstring localPath(std::size_t index) const;
  std::wstring installDir(std::size_t index) const;
  void setDownloaded(std::size_t index);
  void clearDownloaded(std::size_t index);
  std::vector<CompanionRecord> records() const;
  std::vector<std::wstring> localPaths() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<CompanionRecord> m_records;
  std::vector<std::wstring> m_downloadUrls;
  std::vector<std::wstring> m_localPaths;
  std::vector<std::wstring> m_installDirs;
};

}  // namespace services
