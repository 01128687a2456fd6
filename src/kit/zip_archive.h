// A zip archive held in memory (the skin package), read with libzip.
#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

typedef struct zip zip_t;

class CZipArchive {
 public:
  // No file of a skin comes near this; a larger one is treated as damaged (a zip bomb or a lie).
  static constexpr std::size_t kMaxEntrySize = 32u << 20;

  // Keeps its own copy of the bytes. Null when they are not a zip archive.
  static std::unique_ptr<CZipArchive> OpenFromMemory(const void* data, std::size_t size);
  ~CZipArchive();
  CZipArchive(const CZipArchive&) = delete;
  CZipArchive& operator=(const CZipArchive&) = delete;

  // Entry names match without regard to ASCII case; "\" counts as "/". False when the entry is
  // missing or cannot be unpacked.
  bool ReadEntry(std::string_view name, std::string& bytes) const;
  bool HasEntry(std::string_view name) const;

 private:
  explicit CZipArchive(std::string bytes);
  long long Locate(std::string_view name) const;

  std::string m_bytes;
  zip_t* m_archive = nullptr;
  mutable std::mutex m_mutex;  // a libzip archive serves one reader at a time
};
