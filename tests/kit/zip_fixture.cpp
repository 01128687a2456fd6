/*
 * Builds test archives in two ways. MakeZip packs entries through libzip in a temporary file and
 * returns that file's bytes. MakeZipClaimingSize writes one stored zip64 entry by hand: a local
 * header, a central directory and an end record. Its zip64 extra field gives an uncompressed size
 * chosen by the caller.
 */
#include "zip_fixture.h"

#include <zip.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace kittest {

// libzip writes the archive only into a file, so it is built in a temporary directory and read
// back whole. Any failure returns an empty string.
std::string MakeZip(const std::vector<ZipEntry>& entries) {
  qmtest::TempDir dir;
  const std::string path = (dir.path() / "skin.zip").string();
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return {};
  for (const auto& e : entries) {
    // With freep 0, libzip does not own the buffer. The entries' contents must outlive zip_close,
    // which is when libzip reads them.
    zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
    const zip_int64_t index = source ? zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // zip_file_add failed, so the source is still ours to free.
      if (source) zip_source_free(source);
      zip_discard(archive);
      return {};
    }
    // Compression is set per entry index after adding. Stored entries use ZIP_CM_STORE and all
    // others use deflate.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// Appends value little-endian: Put(out, 0x0102, 2) appends 0x02 then 0x01.
void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

std::string MakeZipClaimingSize(const std::string& name, const std::string& content, std::uint64_t claimedSize) {
  const std::uint32_t crc =
      static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
  // Extra field id 1 (zip64) with 16 data bytes, holding the two 8-byte sizes.
  std::string zip64;  // uncompressed size (the claim), then the real compressed size
  Put(zip64, 1, 2);
  Put(zip64, 16, 2);
  Put(zip64, claimedSize, 8);
  Put(zip64, content.size(), 8);

  std::string local;
  Put(local, 0x04034b50, 4);
  Put(local, 45, 2);  // version needed: zip64
  Put(local, 0, 2);   // flags
  Put(local, 0, 2);   // stored
  Put(local, 0, 4);   // time and date
  Put(local, crc, 4);
  // 0xffffffff tells the reader to take both sizes from the zip64 extra field.
  Put(local, 0xffffffff, 4);  // sizes are in the zip64 field
  Put(local, 0xffffffff, 4);
  Put(local, name.size(), 2);
  Put(local, zip64.size(), 2);
  // For "a.xml" with 9 bytes, the local part is 30 + 5 + 20 + 9 = 64 bytes.
  local += name + zip64 + content;

  std::string central;
  Put(central, 0x02014b50, 4);
  Put(central, 45, 2);
  Put(central, 45, 2);
  Put(central, 0, 2);
  Put(central, 0, 2);
  Put(central, 0, 4);
  Put(central, crc, 4);
  Put(central, 0xffffffff, 4);
  Put(central, 0xffffffff, 4);
  Put(central, name.size(), 2);
  Put(central, zip64.size(), 2);
  Put(central, 0, 2);  // comment
  Put(central, 0, 2);  // disk
  Put(central, 0, 2);  // internal attributes
  Put(central, 0, 4);  // external attributes
  // The local header starts the archive, so its offset is 0.
  Put(central, 0, 4);  // offset of the local header
  central += name + zip64;

  std::string end;
  Put(end, 0x06054b50, 4);
  Put(end, 0, 2);
  Put(end, 0, 2);
  Put(end, 1, 2);
  Put(end, 1, 2);
  // The central directory's size, then its offset: it starts right after the local part, at 64 for
  // "a.xml".
  Put(end, central.size(), 4);
  Put(end, local.size(), 4);
  Put(end, 0, 2);
  return local + central + end;
}

}  // namespace kittest
