#include "kit/zip_archive.h"

#include <zip.h>

#include <algorithm>

std::unique_ptr<CZipArchive> CZipArchive::OpenFromMemory(const void* data, std::size_t size) {
  if (!data || size == 0) return nullptr;
  // libzip reads straight from the copy, which stays put for the archive's life.
  std::unique_ptr<CZipArchive> self(new CZipArchive(std::string(static_cast<const char*>(data), size)));
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(self->m_bytes.data(), self->m_bytes.size(), 0, &error);
  if (source) {
    self->m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!self->m_archive) zip_source_free(source);
  }
  zip_error_fini(&error);
  return self->m_archive ? std::move(self) : nullptr;
}

CZipArchive::CZipArchive(std::string bytes) : m_bytes(std::move(bytes)) {}

CZipArchive::~CZipArchive() {
  if (m_archive) zip_discard(m_archive);
}

long long CZipArchive::Locate(std::string_view name) const {
  std::string normalized(name);
  std::replace(normalized.begin(), normalized.end(), '\\', '/');
  while (!normalized.empty() && normalized.front() == '/') normalized.erase(0, 1);
  if (normalized.empty()) return -1;
  return zip_name_locate(m_archive, normalized.c_str(), ZIP_FL_NOCASE);
}

bool CZipArchive::HasEntry(std::string_view name) const {
  std::lock_guard lock(m_mutex);
  return Locate(name) >= 0;
}

bool CZipArchive::ReadEntry(std::string_view name, std::string& bytes) const {
  std::lock_guard lock(m_mutex);
  bytes.clear();
  const long long index = Locate(name);
  if (index < 0) return false;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &st) != 0) return false;
  zip_file_t* file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
  if (!file) return false;
  // The size in the archive is only a claim: it sizes nothing. libzip reports an entry whose bytes
  // end before or after it (and a bad checksum) as a read error at the end.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxEntrySize) {
    zip_fclose(file);
    return false;
  }
  char buf[16384];
  zip_int64_t n;
  bool tooLarge = false;
  while ((n = zip_fread(file, buf, sizeof buf)) > 0) {
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxEntrySize) {
      tooLarge = true;
      break;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  zip_fclose(file);
  if (n < 0 || tooLarge) {
    bytes.clear();
    return false;
  }
  return true;
}
