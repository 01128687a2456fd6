#include "kit/paint_manager.h"

#include <algorithm>
#include <fstream>
#include <mutex>

#include "kit/zip_archive.h"
#include "system/text_helpers.h"

namespace {

struct SkinSource {
  std::mutex mutex;  // guards both members; readers copy them out
  std::shared_ptr<const CZipArchive> zip;
  std::filesystem::path folder;
};

SkinSource& Skin() {
  static SkinSource skin;
  return skin;
}

}  // namespace

CPaintManagerUI::~CPaintManagerUI() = default;

bool CPaintManagerUI::SetResourceZip(const void* data, std::size_t size) {
  std::shared_ptr<const CZipArchive> zip = CZipArchive::OpenFromMemory(data, size);
  std::lock_guard lock(Skin().mutex);
  Skin().zip = zip;
  return zip != nullptr;
}

std::shared_ptr<const CZipArchive> CPaintManagerUI::GetResourceZip() {
  std::lock_guard lock(Skin().mutex);
  return Skin().zip;
}

void CPaintManagerUI::SetResourcePath(const std::filesystem::path& folder) {
  std::lock_guard lock(Skin().mutex);
  Skin().folder = folder;
}

std::filesystem::path CPaintManagerUI::GetResourcePath() {
  std::lock_guard lock(Skin().mutex);
  return Skin().folder;
}

void CPaintManagerUI::Term() {
  std::lock_guard lock(Skin().mutex);
  Skin().zip.reset();
}

bool CPaintManagerUI::LoadResourceFile(std::wstring_view name, std::string& bytes) {
  bytes.clear();
  std::string narrow = FuntionImpl::WideToUtf8(name);
  if (auto zip = GetResourceZip()) return zip->ReadEntry(narrow, bytes);
  std::replace(narrow.begin(), narrow.end(), '\\', '/');
  // Like a zip entry: a regular file (a folder threw from the stream, a device never ends) of at
  // most kMaxEntrySize bytes. istream::read turns read errors into badbit instead of throwing.
  const std::filesystem::path path = GetResourcePath() / narrow;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char buf[16384];
  bool tooLarge = false;
  while (!tooLarge && (in.read(buf, sizeof buf) || in.gcount() > 0)) {
    const auto n = static_cast<std::size_t>(in.gcount());
    tooLarge = bytes.size() + n > CZipArchive::kMaxEntrySize;
    if (!tooLarge) bytes.append(buf, n);
  }
  if (tooLarge || in.bad()) {
    bytes.clear();
    return false;
  }
  return true;
}

void CPaintManagerUI::AttachDialog(std::unique_ptr<CControlUI> root) {
  if (m_root) m_root->SetManager(nullptr);
  m_root = std::move(root);
  if (m_root) m_root->SetManager(this);
}

CControlUI* CPaintManagerUI::FindControl(std::wstring_view name) const {
  if (!m_root || name.empty()) return nullptr;
  return m_root->FindSubControl(name);
}

void CPaintManagerUI::SetWindowAttribute(std::wstring_view name, std::wstring_view value) {
  auto it = std::find_if(m_windowAttributes.begin(), m_windowAttributes.end(),
                         [&](const auto& a) { return a.first == name; });
  if (it != m_windowAttributes.end()) it->second = value;
  else m_windowAttributes.emplace_back(name, value);
}

std::wstring CPaintManagerUI::GetWindowAttribute(std::wstring_view name) const {
  for (const auto& [key, value] : m_windowAttributes)
    if (key == name) return value;
  return {};
}
