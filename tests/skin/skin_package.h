// Reads the skin archive linked into the program and answers questions about its files.
#pragma once
#include <tinyxml2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skintest {

// Layouts write "skin\a.png" as well as "skin/a.png"; archive entries use "/".
std::string NormalizePath(std::string_view path);

class SkinPackage {
 public:
  // Opens the linked resource "ZIPRES" 138; on failure error() says why.
  bool Load();
  const std::string& error() const { return m_error; }
  std::size_t archiveSize() const { return m_archiveSize; }

  const std::map<std::string, std::string>& entries() const { return m_entries; }
  const std::string* Bytes(std::string_view path) const;
  bool Has(std::string_view path) const { return Bytes(path) != nullptr; }

  // Parsed once and kept; null when missing or not well-formed.
  const tinyxml2::XMLDocument* Xml(std::string_view path);

  // Control children with every Include replaced by the children of the included file's root;
  // fonts and defaults are left out, as the kit does not make controls of them.
  std::vector<const tinyxml2::XMLElement*> Children(const tinyxml2::XMLElement* element);
  // Depth-first over the tree as the kit would build it (includes expanded), element first.
  void Walk(const tinyxml2::XMLElement* element, const std::function<void(const tinyxml2::XMLElement*)>& visit);
  // First element named `name` in the expanded tree.
  const tinyxml2::XMLElement* Find(const tinyxml2::XMLElement* root, std::string_view name);

 private:
  void WalkDepth(const tinyxml2::XMLElement* element, const std::function<void(const tinyxml2::XMLElement*)>& visit,
                 int depth);

  std::string m_error;
  std::size_t m_archiveSize = 0;
  std::map<std::string, std::string> m_entries;
  std::map<std::string, std::unique_ptr<tinyxml2::XMLDocument>> m_docs;
};

// An attribute's text, empty when absent (tinyxml2's two-argument Attribute() compares instead).
inline const char* Attr(const tinyxml2::XMLElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? value : "";
}

// The archive linked into this test program, loaded on first use and shared by all tests.
SkinPackage& LinkedPackage();

// One image reference of a layout attribute: "skin\a.png" or "file='skin\a.png' source='0,0,8,8' ...".
struct ImageRef {
  std::string file;
  bool hasSource = false;
  int left = 0, top = 0, right = 0, bottom = 0;
};
std::optional<ImageRef> ParseImageAttribute(std::string_view value);

// The kit's attribute-list syntax of <Default value="a=&quot;1&quot; b=&quot;x&quot;">.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view text);

// Full check of a PNG (chunk CRCs, inflated size) or the header of a BMP.
struct ImageInfo {
  bool ok = false;
  int width = 0;
  int height = 0;
  std::string error;
};
ImageInfo DecodeImage(const std::string& bytes);

// printf conversions of a text; `valid` is false for a '%' that starts no conversion.
struct Conversion {
  std::string length;   // "", "l", "L", ...
  std::string precision;  // "" when absent
  char type = 0;
};
struct FormatScan {
  bool valid = true;
  std::vector<Conversion> conversions;
};
FormatScan ScanPrintfFormat(std::string_view text);

bool IsValidUtf8(std::string_view text);

}  // namespace skintest
