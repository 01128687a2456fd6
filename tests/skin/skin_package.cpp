/*
 * Loads the skin zip archive that is linked into the test binary as a resource, keeps each file's
 * bytes keyed by archive path, and offers the lookups the layout tests use. Xml parses and caches
 * layout files on demand. Children, Walk and Find then view a layout as the running window would:
 * they drop window-level resource tags and splice each Include's file in its place. LinkedPackage
 * builds one shared instance on first use, and the outcome of Load is read through the error text
 * it records. The rest are small checkers applied to raw bytes: an image-reference parser, PNG and
 * BMP structure checks, a printf format scanner and a UTF-8 validator.
 */
#include "skin_package.h"

#include <zip.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/resource.h"

namespace skintest {

std::string NormalizePath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

// Reads the ZIPRES resource with id 138 and copies every file entry into m_entries under its
// archive name. It stops with m_error set at the first failure, and entries read before that
// failure stay in the map.
bool SkinPackage::Load() {
  platform::ResourceBytes res = platform::FindResource("ZIPRES", 138);
  if (res.data == nullptr || res.size == 0) {
    m_error = "no ZIPRES 138 resource";
    return false;
  }
  // Recorded before the archive is opened, so archiveSize reports the resource size even when
  // opening fails.
  m_archiveSize = res.size;
  zip_error_t err;
  zip_error_init(&err);
  // The final 0 tells libzip not to free the buffer, which belongs to the resource.
  zip_source_t* src = zip_source_buffer_create(res.data, res.size, 0, &err);
  zip_t* zip = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  if (zip == nullptr) {
    m_error = std::string("cannot open the archive: ") + zip_error_strerror(&err);
    if (src) zip_source_free(src);
    zip_error_fini(&err);
    return false;
  }
  zip_error_fini(&err);
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    // Entries whose stat fails or that have no name are skipped without failing the load.
    if (zip_stat_index(zip, i, 0, &st) != 0 || st.name == nullptr) continue;
    std::string name = st.name;
    // Names ending in a slash are directory records with no contents.
    if (!name.empty() && name.back() == '/') continue;
    zip_file_t* file = zip_fopen_index(zip, i, 0);
    if (file == nullptr) {
      m_error = "cannot open entry " + name;
      zip_close(zip);
      return false;
    }
    // Sized from the stat's uncompressed size. A read error, or a read that returns fewer bytes,
    // fails the whole load.
    std::string data(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t got = zip_fread(file, data.data(), st.size);
    zip_fclose(file);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
      m_error = "short read of entry " + name;
      zip_close(zip);
      return false;
    }
    // emplace keeps the first entry if the archive holds the same name twice.
    m_entries.emplace(std::move(name), std::move(data));
  }
  zip_close(zip);
  return true;
}

// The lookup key is normalized but stored names are not, so a stored name containing a backslash
// is never found.
const std::string* SkinPackage::Bytes(std::string_view path) const {
  auto it = m_entries.find(NormalizePath(path));
  return it == m_entries.end() ? nullptr : &it->second;
}

// Parses each normalized path once and caches the result, including a null for a missing or
// unparsable file. Later calls, even from later tests, cost one map lookup.
const tinyxml2::XMLDocument* SkinPackage::Xml(std::string_view path) {
  const std::string key = NormalizePath(path);
  auto cached = m_docs.find(key);
  if (cached != m_docs.end()) return cached->second.get();
  const std::string* bytes = Bytes(key);
  std::unique_ptr<tinyxml2::XMLDocument> doc;
  if (bytes != nullptr) {
    doc = std::make_unique<tinyxml2::XMLDocument>();
    std::string_view text(*bytes);
    // Skips a leading UTF-8 byte order mark before parsing.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // A document that parses but has no root element is treated as unparsable too, so callers may
    // call RootElement on any non-null result.
    if (doc->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || doc->RootElement() == nullptr) {
      doc.reset();
    }
  }
  // The unique_ptr owns the document, so the returned pointer stays valid as the cache grows.
  return m_docs.emplace(key, std::move(doc)).first->second.get();
}

// Lists the controls a window would see under element. Resource tags are dropped, and each Include
// is replaced by the controls of its file's root, recursively, in document order. Example: Font,
// then an Include of a file whose root holds X and Y, then Button, yields X, Y, Button.
std::vector<const tinyxml2::XMLElement*> SkinPackage::Children(const tinyxml2::XMLElement* element) {
  std::vector<const tinyxml2::XMLElement*> out;
  for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const char* tag = child->Name();
    // Window-level resources, not controls.
    if (std::strcmp(tag, "Font") == 0 || std::strcmp(tag, "Default") == 0 || std::strcmp(tag, "Image") == 0) continue;
    if (std::strcmp(tag, "Include") != 0) {
      out.push_back(child);
      continue;
    }
    const char* source = child->Attribute("source");
    const tinyxml2::XMLDocument* doc = source ? Xml(source) : nullptr;
    // An Include without source, or one naming a file that is absent or unparsable, contributes
    // nothing.
    if (doc == nullptr) continue;
    for (const auto* inner : Children(doc->RootElement())) out.push_back(inner);
  }
  return out;
}

void SkinPackage::Walk(const tinyxml2::XMLElement* element,
                       const std::function<void(const tinyxml2::XMLElement*)>& visit) {
  // Visits element and then everything Children exposes below it, depth first.
  WalkDepth(element, visit, 0);
}

void SkinPackage::WalkDepth(const tinyxml2::XMLElement* element,
                            const std::function<void(const tinyxml2::XMLElement*)>& visit, int depth) {
  // An include cycle would never end; no real layout nests this deep.
  if (depth > 64) return;
  // The start element is depth 0, so elements more than 64 levels below it are not visited.
  visit(element);
  for (const auto* child : Children(element)) WalkDepth(child, visit, depth + 1);
}

// Returns the first element in Walk order whose name attribute equals name. The walk still visits
// the rest of the tree after a match, and null means no match within the walked depth.
const tinyxml2::XMLElement* SkinPackage::Find(const tinyxml2::XMLElement* root, std::string_view name) {
  const tinyxml2::XMLElement* found = nullptr;
  Walk(root, [&](const tinyxml2::XMLElement* el) {
    const char* n = el->Attribute("name");
    if (found == nullptr && n != nullptr && name == n) found = el;
  });
  return found;
}

SkinPackage& LinkedPackage() {
  // Built on the first call and never destroyed. The return value of Load is dropped, so callers
  // learn of a failure only through the error text it records.
  static SkinPackage* package = [] {
    auto* p = new SkinPackage();
    p->Load();
    return p;
  }();
  return *package;
}

namespace {

// Value of key='...' inside an image attribute.
std::optional<std::string> QuotedValue(std::string_view text, std::string_view key) {
  // Accepts key only at the start of the text or after whitespace, followed by optional spaces,
  // '=', optional spaces and a single quote. For file='a.png' source='0,0,8,8' and key file, it
  // returns a.png; a match not in that shape is passed over and the search goes on.
  std::size_t pos = 0;
  while ((pos = text.find(key, pos)) != std::string_view::npos) {
    const bool starts = pos == 0 || std::isspace(static_cast<unsigned char>(text[pos - 1]));
    std::size_t p = pos + key.size();
    while (p < text.size() && text[p] == ' ') ++p;
    if (starts && p < text.size() && text[p] == '=') {
      ++p;
      while (p < text.size() && text[p] == ' ') ++p;
      if (p < text.size() && text[p] == '\'') {
        const std::size_t end = text.find('\'', p + 1);
        // An opening quote without a closing one ends the search with no value.
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(text.substr(p + 1, end - p - 1));
      }
    }
    pos += key.size();
  }
  return std::nullopt;
}

}  // namespace

// Trims surrounding whitespace. A value with no single quote is taken whole as the file name;
// otherwise file= is read, and res= only when file= is absent.
std::optional<ImageRef> ParseImageAttribute(std::string_view value) {
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  ImageRef ref;
  if (value.find('\'') == std::string_view::npos) {
    ref.file = std::string(value);
    return ref;
  }
  auto file = QuotedValue(value, "file");
  if (!file) file = QuotedValue(value, "res");
  // An empty quoted file name counts as no file, like an empty attribute.
  if (!file || file->empty()) return std::nullopt;
  ref.file = *file;
  if (auto source = QuotedValue(value, "source")) {
    ref.hasSource = true;
    // A source that does not scan as four integers sets all four sides to -1, which the layout
    // test's bounds check rejects.
    if (std::sscanf(source->c_str(), "%d,%d,%d,%d", &ref.left, &ref.top, &ref.right, &ref.bottom) != 4) {
      ref.left = ref.top = ref.right = ref.bottom = -1;
    }
  }
  return ref;
}

// Reads name="value" pairs left to right, skipping whitespace before each name and stopping at the
// first pair not in that shape. Example: a="1" b="2" gives (a,1),(b,2); a=1 b="2" gives nothing,
// because no quote follows the first '='.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    const std::size_t eq = text.find('=', p);
    if (eq == std::string_view::npos) break;
    std::string name(text.substr(p, eq - p));
    p = eq + 1;
    if (p >= text.size() || text[p] != '"') break;
    const std::size_t end = text.find('"', p + 1);
    if (end == std::string_view::npos) break;
    out.emplace_back(std::move(name), std::string(text.substr(p + 1, end - p - 1)));
    p = end + 1;
  }
  return out;
}

namespace {

// PNG stores chunk lengths, CRCs and IHDR sizes most significant byte first.
std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Bitmap header fields are stored least significant byte first; the result is reinterpreted as
// signed so a negative height survives.
std::int32_t LittleEndian32(const unsigned char* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                                   (std::uint32_t(p[3]) << 24));
}

// Checks PNG structure without decoding pixels. It walks the chunks after the 8-byte signature,
// verifies each CRC, reads IHDR, joins the IDAT bodies and stops at IEND; it then inflates the
// image data and checks its size and row filters.
ImageInfo DecodePng(const unsigned char* d, std::size_t n) {
  ImageInfo info;
  std::size_t pos = 8;
  std::string idat;
  int bitDepth = 0, colourType = -1, interlace = 0;
  bool sawEnd = false;
  // Each chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, so 12 bytes surround
  // the body and at least 12 must remain.
  while (pos + 12 <= n && !sawEnd) {
    const std::uint32_t len = BigEndian32(d + pos);
    // pos + 12 <= n holds here, so n - pos - 12 cannot wrap.
    if (len > n - pos - 12) {
      info.error = "chunk runs past the end";
      return info;
    }
    const unsigned char* type = d + pos + 4;
    const unsigned char* body = d + pos + 8;
    // The CRC covers the type and the body, which is len + 4 bytes.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(len + 4));
    if (crc != BigEndian32(body + len)) {
      info.error = "bad CRC in chunk " + std::string(reinterpret_cast<const char*>(type), 4);
      return info;
    }
    // An IHDR of any length other than 13 is ignored; width then stays unset and the check below
    // fails.
    if (std::memcmp(type, "IHDR", 4) == 0 && len == 13) {
      info.width = static_cast<int>(BigEndian32(body));
      info.height = static_cast<int>(BigEndian32(body + 4));
      bitDepth = body[8];
      colourType = body[9];
      interlace = body[12];
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      idat.append(reinterpret_cast<const char*>(body), len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      sawEnd = true;
    }
    pos += 12 + len;
  }
  if (!sawEnd || info.width <= 0 || info.height <= 0 || idat.empty()) {
    info.error = "missing IHDR, IDAT or IEND";
    return info;
  }
  int channels = 0;
  // Channels per pixel by PNG colour type: grey 1, truecolour 3, palette index 1, grey with alpha
  // 2, truecolour with alpha 4.
  switch (colourType) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: info.error = "unknown colour type"; return info;
  }
  if (interlace != 0) {
    // Interlaced images are valid but the size check below assumes one pass.
    info.ok = true;
    return info;
  }
  // Example: width 10, colour type 6 and depth 8 give (10*4*8+7)/8 = 40 bytes per row. Each row
  // also carries one filter byte, so 41 * height bytes are expected.
  const std::size_t rowBytes = (static_cast<std::size_t>(info.width) * channels * bitDepth + 7) / 8;
  const std::size_t expected = (rowBytes + 1) * static_cast<std::size_t>(info.height);
  // The spare byte makes surplus data visible: larger output either makes uncompress fail or fills
  // the spare byte, and rawLen then differs from expected.
  std::string raw(expected + 1, '\0');
  uLongf rawLen = static_cast<uLongf>(raw.size());
  const int rc = uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLen,
                            reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size()));
  if (rc != Z_OK || rawLen != expected) {
    info.error = "image data does not inflate to its declared size";
    return info;
  }
  for (std::size_t row = 0; row < static_cast<std::size_t>(info.height); ++row) {
    // The first byte of each row is its filter type, which PNG limits to 0 through 4.
    if (static_cast<unsigned char>(raw[row * (rowBytes + 1)]) > 4) {
      info.error = "unknown row filter";
      return info;
    }
  }
  info.ok = true;
  return info;
}

// Checks only header fields and that the pixel rows fit in the file; 54 bytes is the 14-byte file
// header plus a 40-byte info header.
ImageInfo DecodeBmp(const unsigned char* d, std::size_t n) {
  ImageInfo info;
  if (n < 54) {
    info.error = "bitmap header truncated";
    return info;
  }
  const std::int32_t offset = LittleEndian32(d + 10);
  info.width = LittleEndian32(d + 18);
  const std::int32_t h = LittleEndian32(d + 22);
  // A negative height marks rows stored top to bottom; only its magnitude matters here.
  info.height = h < 0 ? -h : h;
  const int bits = d[28] | (d[29] << 8);
  // Rows are padded to whole 4-byte words. Example: width 10 at 24 bits gives (240+31)/32 = 8
  // words, so 32 bytes per row.
  const std::size_t stride = ((static_cast<std::size_t>(info.width) * bits + 31) / 32) * 4;
  if (info.width <= 0 || info.height <= 0 || offset < 54 ||
      static_cast<std::size_t>(offset) + stride * static_cast<std::size_t>(info.height) > n) {
    info.error = "bitmap pixels truncated";
    return info;
  }
  info.ok = true;
  return info;
}

}  // namespace

ImageInfo DecodeImage(const std::string& bytes) {
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  // Dispatches on the leading signature: the 8-byte PNG signature, or BM for a bitmap.
  if (bytes.size() >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePng(d, bytes.size());
  if (bytes.size() >= 2 && d[0] == 'B' && d[1] == 'M') return DecodeBmp(d, bytes.size());
  ImageInfo info;
  info.error = "neither PNG nor BMP";
  return info;
}

// Scans printf-style conversions, skipping %%. Each % is followed by flags, width, an optional
// precision, length letters and a conversion letter; for %-5.2lf the result holds precision .2,
// length l and type f. An unknown conversion letter, or a % at the end, sets valid to false, and
// scanning resumes after that character.
FormatScan ScanPrintfFormat(std::string_view text) {
  FormatScan scan;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    std::size_t p = i + 1;
    if (p < text.size() && text[p] == '%') {
      i = p;
      continue;
    }
    while (p < text.size() && std::strchr("-+ #0", text[p]) && text[p] != '\0') ++p;
    while (p < text.size() && (std::isdigit(static_cast<unsigned char>(text[p])) || text[p] == '*')) ++p;
    Conversion conv;
    if (p < text.size() && text[p] == '.') {
      const std::size_t start = ++p;
      while (p < text.size() && (std::isdigit(static_cast<unsigned char>(text[p])) || text[p] == '*')) ++p;
      conv.precision = "." + std::string(text.substr(start, p - start));
    }
    const std::size_t lengthStart = p;
    while (p < text.size() && std::strchr("hlLqjzt", text[p]) && text[p] != '\0') ++p;
    conv.length = std::string(text.substr(lengthStart, p - lengthStart));
    // strchr also matches the terminating NUL, so a NUL byte inside the view is excluded by the
    // explicit '\0' test, here and in the flag and length loops above.
    if (p >= text.size() || !std::strchr("diouxXeEfFgGaAcCsSpn", text[p]) || text[p] == '\0') {
      scan.valid = false;
      i = p;
      continue;
    }
    conv.type = text[p];
    scan.conversions.push_back(conv);
    i = p;
  }
  return scan;
}

// Accepts one- to four-byte sequences. It rejects stray continuation bytes, truncated sequences,
// overlong forms, surrogates D800 to DFFF and code points above 10FFFF. Example: C3 A9 gives
// 0x3<<6 | 0x29 = 0xE9, which is at least 0x80 and accepted; C0 80 decodes to 0, below 0x80, and
// is rejected.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, which must lie inside the text.
    if (i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point each sequence length may encode; anything smaller is an overlong
    // form.
    static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace skintest
