/*
 * Implements the locked window fields. Each method holds the object's own mutex for its whole body
 * and returns by value, so no reference into the guarded data outlives the lock. CompanionLists
 * keeps its four vectors the same length by changing them only together, in clear and append.
 * Reads past the end give nothing rather than failing.
 */
#include "services/shared_state.h"

namespace services {

std::wstring SharedCountryCode::get() const {
  std::lock_guard lock(m_mutex);
  return m_code;
}

bool SharedCountryCode::setIfEmpty(const std::wstring& code) {
  std::lock_guard lock(m_mutex);
  // An empty code is refused, so an empty cache means no lookup has succeeded yet; a second code
  // never replaces the first.
  if (!m_code.empty() || code.empty()) return false;
  m_code = code;
  return true;
}

void CompanionLists::clear() {
  std::lock_guard lock(m_mutex);
  m_records.clear();
  m_downloadUrls.clear();
  m_localPaths.clear();
  m_installDirs.clear();
}

// One lock covers all four pushes, so a reader never sees the lists at different lengths.
void CompanionLists::append(const CompanionRecord& record, const std::wstring& localPath) {
  std::lock_guard lock(m_mutex);
  m_records.push_back(record);
  m_downloadUrls.push_back(record.download);
  m_localPaths.push_back(localPath);
  m_installDirs.push_back(record.installDir);
}

std::size_t CompanionLists::installDirCount() const {
  std::lock_guard lock(m_mutex);
  return m_installDirs.size();
}

std::size_t CompanionLists::recordCount() const {
  std::lock_guard lock(m_mutex);
  return m_records.size();
}

// An index past the end gives nullopt here; the other per-index reads give empty text, and the
// downloaded setters do nothing.
std::optional<CompanionRecord> CompanionLists::record(std::size_t index) const {
  std::lock_guard lock(m_mutex);
  if (index >= m_records.size()) return std::nullopt;
  return m_records[index];
}

namespace {
std::wstring At(const std::vector<std::wstring>& list, std::size_t index) {
  return index < list.size() ? list[index] : std::wstring();
}
}  // namespace

std::wstring CompanionLists::downloadUrl(std::size_t index) const {
  std::lock_guard lock(m_mutex);
  return At(m_downloadUrls, index);
}

std::wstring CompanionLists::localPath(std::size_t index) const {
  std::lock_guard lock(m_mutex);
  return At(m_localPaths, index);
}

std::wstring CompanionLists::installDir(std::size_t index) const {
  std::lock_guard lock(m_mutex);
  return At(m_installDirs, index);
}

void CompanionLists::setDownloaded(std::size_t index) {
  std::lock_guard lock(m_mutex);
  if (index < m_records.size()) m_records[index].downloaded = 1;
}

void CompanionLists::clearDownloaded(std::size_t index) {
  std::lock_guard lock(m_mutex);
  if (index < m_records.size()) m_records[index].downloaded = 0;
}

// Copies the whole list under the lock, giving a snapshot that later appends or setDownloaded
// calls do not change.
std::vector<CompanionRecord> CompanionLists::records() const {
  std::lock_guard lock(m_mutex);
  return m_records;
}

std::vector<std::wstring> CompanionLists::localPaths() const {
  std::lock_guard lock(m_mutex);
  return m_localPaths;
}

}  // namespace services
