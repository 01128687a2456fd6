// Owns the control tree of a loaded layout and finds its controls by name; also holds the
// process-wide skin source (the resource zip, or a resource folder on disk).
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/control.h"

class CZipArchive;

class CPaintManagerUI {
 public:
  CPaintManagerUI() = default;
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // Skin source, shared by every manager. Set at start-up; readers on any thread get a snapshot.
  // False (and no zip) when the bytes are not a zip archive.
  static bool SetResourceZip(const void* data, std::size_t size);
  static std::shared_ptr<const CZipArchive> GetResourceZip();
  static void SetResourcePath(const std::filesystem::path& folder);
  static std::filesystem::path GetResourcePath();
  // Releases the resource zip (end of the process).
  static void Term();
  // A file of the skin: from the zip when one is set, otherwise from the resource folder.
  static bool LoadResourceFile(std::wstring_view name, std::string& bytes);

  // Takes the tree of a loaded layout; any earlier tree is released.
  void AttachDialog(std::unique_ptr<CControlUI> root);
  CControlUI* GetRoot() const { return m_root.get(); }
  // The first control of the tree with that name in document order, or null.
  // The tree's shape changes only on the window thread; workers look up controls after it is built.
  CControlUI* FindControl(std::wstring_view name) const;

  // Attributes of the layout's <Window> element (size, caption, ...).
  void SetWindowAttribute(std::wstring_view name, std::wstring_view value);
  std::wstring GetWindowAttribute(std::wstring_view name) const;

  // Resource elements of the layouts (Font, Image, Default, Style), kept in document order.
  struct ResourceEntry {
    std::wstring tag;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
  };
  void AddResourceEntry(ResourceEntry entry) { m_resources.push_back(std::move(entry)); }
  const std::vector<ResourceEntry>& GetResourceEntries() const { return m_resources; }

 private:
  std::unique_ptr<CControlUI> m_root;
  std::vector<std::pair<std::wstring, std::wstring>> m_windowAttributes;
  std::vector<ResourceEntry> m_resources;
};
