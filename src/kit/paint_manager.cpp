/*
 * Holds the skin source shared by all managers and, per manager, the control tree, window
 * attributes, resource entries, font table and layout state. The skin source is one function-local
 * static guarded by a mutex; setters replace it and getters hand back copies, so a reader keeps
 * its zip alive while another thread swaps it. LoadResourceFile reads through that snapshot.
 * AttachDialog installs a tree. SetClientSize and NeedUpdate mark it for layout, and Paint runs
 * Layout first, then draws the root and then the overlay under one clip.
 */
#include "kit/paint_manager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <fstream>
#include <mutex>

#include "kit/control_factory.h"
#include "kit/paint_context.h"
#include "kit/zip_archive.h"
#include "system/text_helpers.h"

namespace {

struct SkinSource {
  std::mutex mutex;  // guards both members; readers copy them out
  std::shared_ptr<const CZipArchive> zip;
  std::filesystem::path folder;
};

// A function-local static, so it is built on first use rather than in static-initialisation order.
SkinSource& Skin() {
  static SkinSource skin;
  return skin;
}

}  // namespace

CPaintManagerUI::~CPaintManagerUI() {
  AttachDialog(nullptr);
}

bool CPaintManagerUI::SetResourceZip(const void* data, std::size_t size) {
  // The archive is opened outside the lock; a failed open stores null, so the zip set before is
  // dropped too.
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
  // A set zip takes precedence: the folder is not consulted even when the entry is missing from
  // the zip.
  if (auto zip = GetResourceZip()) return zip->ReadEntry(narrow, bytes);
  // Backslashes are turned into slashes only for the folder path; zip entry names are passed as
  // given.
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
  // read() returns false on the last, short chunk, so gcount() is checked too to keep those bytes.
  while (!tooLarge && (in.read(buf, sizeof buf) || in.gcount() > 0)) {
    const auto n = static_cast<std::size_t>(in.gcount());
    // The limit is checked before appending, so bytes never grows past kMaxEntrySize; an oversized
    // file returns false with bytes empty.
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
  // The old tree is detached before the unique_ptr move destroys it, and the hot, capture, focus
  // and overlay pointers into it are cleared.
  if (m_root) m_root->SetManager(nullptr);
  m_hot = m_capture = m_focus = m_overlay = nullptr;
  m_root = std::move(root);
  if (m_root) m_root->SetManager(this);
  NeedUpdate();
}

CControlUI* CPaintManagerUI::FindControl(std::wstring_view name) const {
  if (!m_root || name.empty()) return nullptr;
  return m_root->FindSubControl(name);
}

CControlUI* CPaintManagerUI::FindControl(UiPoint pt) const {
  // The overlay is tested first so the open drop list wins over controls it covers.
  if (m_overlay)
    if (CControlUI* hit = m_overlay->FindControlAt(pt)) return hit;
  return m_root ? m_root->FindControlAt(pt) : nullptr;
}

void CPaintManagerUI::SetWindowAttribute(std::wstring_view name, std::wstring_view value) {
  auto it = std::find_if(m_windowAttributes.begin(), m_windowAttributes.end(),
                         [&](const auto& a) { return a.first == name; });
  // A repeated name replaces the value but keeps the first position.
  if (it != m_windowAttributes.end()) it->second = value;
  else m_windowAttributes.emplace_back(name, value);
}

std::wstring CPaintManagerUI::GetWindowAttribute(std::wstring_view name) const {
  for (const auto& [key, value] : m_windowAttributes)
    if (key == name) return value;
  return {};
}

UiSize CPaintManagerUI::GetInitSize() const {
  const auto size = kitattr::Size(GetWindowAttribute(L"size"));
  // A size that fails to parse, or with a zero or negative side, gives an empty size.
  if (!size || size->cx <= 0 || size->cy <= 0) return {};
  return *size;
}

UiRect CPaintManagerUI::GetCaptionRect() const {
  const auto caption = kitattr::Rect(GetWindowAttribute(L"caption")).value_or(UiRect{});
  // Only the right inset is measured from the client width; bottom is used as given. Example:
  // client width 800, caption right 10 and bottom 30 with top 0 give {left, 0, 790, 30}.
  return {caption.left, caption.top, m_clientSize.cx - caption.right, caption.bottom};
}

void CPaintManagerUI::AddResourceEntry(ResourceEntry entry) {
  if (EqualsNoCase(entry.tag, L"Font")) {
    UiFont font;
    int id = -1;
    bool isDefault = false;
    for (const auto& [name, value] : entry.attributes) {
      // A missing or unparsable id stays -1, so the font can only become the default and is kept
      // out of the table.
      if (name == L"id") id = kitattr::Int(value).value_or(-1);
      else if (name == L"name") font.face = value;
      else if (name == L"size") font.size = std::clamp(kitattr::Int(value).value_or(12), 1, 400);
      else if (name == L"bold") font.bold = kitattr::Bool(value);
      else if (name == L"underline") font.underline = kitattr::Bool(value);
      else if (name == L"italic") font.italic = kitattr::Bool(value);
      else if (name == L"default") isDefault = kitattr::Bool(value);
    }
    // The entry itself is still recorded below, so Font entries appear in GetResourceEntries as
    // well.
    AddFont(id, std::move(font), isDefault);
  }
  m_resources.push_back(std::move(entry));
}

void CPaintManagerUI::AddFont(int id, UiFont font, bool isDefault) {
  // The default font is a copy; a later entry with the same id does not change it.
  if (isDefault) m_defaultFont = font;
  if (id < 0) return;
  auto it = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const auto& f) { return f.first == id; });
  // A repeated id replaces the earlier font.
  if (it != m_fonts.end()) it->second = std::move(font);
  else m_fonts.emplace_back(id, std::move(font));
}

const UiFont& CPaintManagerUI::GetFont(int id) const {
  for (const auto& [fid, font] : m_fonts)
    if (fid == id) return font;
  return m_defaultFont;
}

void CPaintManagerUI::ApplyDefaults(CControlUI& control, std::wstring_view className) const {
  for (const auto& entry : m_resources) {
    // Every matching Default entry is applied in document order, so a later one overrides
    // attributes set by an earlier one.
    if (!EqualsNoCase(entry.tag, L"Default")) continue;
    std::wstring name, value;
    for (const auto& [k, v] : entry.attributes) {
      if (k == L"name") name = v;
      else if (k == L"value") value = v;
    }
    if (!EqualsNoCase(name, className)) continue;
    // The value is a list of attributes as an element would spell them: let the XML parser read it.
    tinyxml2::XMLDocument doc;
    // For example a value of width="8" bknormalimage="a.png" becomes <d width="8"
    // bknormalimage="a.png"/>; a value that does not parse skips that entry.
    const std::string xml = "<d " + FuntionImpl::WideToUtf8(value) + "/>";
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) continue;
    for (const auto* a = doc.RootElement()->FirstAttribute(); a; a = a->Next())
      control.SetAttribute(FuntionImpl::Utf8ToWide(a->Name()), FuntionImpl::Utf8ToWide(a->Value()));
  }
}

void CPaintManagerUI::SetClientSize(UiSize size) {
  // An equal size leaves the layout flags untouched, so repeated resize messages cost nothing.
  if (size == m_clientSize) return;
  m_clientSize = size;
  NeedUpdate();
}

void CPaintManagerUI::Layout() {
  // The flag is cleared before SetPos so a NeedUpdate raised during layout is kept for the next
  // pass.
  if (!m_needLayout) return;
  m_needLayout = false;
  if (m_root) m_root->SetPos({0, 0, m_clientSize.cx, m_clientSize.cy});
  // The overlay keeps its own position; setting it again lays out its children inside that
  // rectangle.
  if (m_overlay) m_overlay->SetPos(m_overlay->GetPos());
}

void CPaintManagerUI::Paint(CPaintContext& ctx) {
  Layout();
  const UiRect all{0, 0, m_clientSize.cx, m_clientSize.cy};
  ctx.PushClip(all);
  if (m_root) m_root->DoPaint(ctx, all);
  // The overlay is painted after the tree so it is drawn on top.
  if (m_overlay) m_overlay->DoPaint(ctx, all);
  ctx.PopClip();
  // Cleared only after drawing, so IsInvalid stays true until a full paint has happened.
  m_invalid = false;
}
