// Builds a control tree from a layout file of the skin, expanding <Include source="..."/>.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/control.h"

class CPaintManagerUI;

namespace tinyxml2 {
class XMLElement;
}

class CDialogBuilder {
 public:
  // Includes nest at most this deep; deeper ones (and include cycles) are skipped.
  static constexpr int kMaxIncludeDepth = 8;
  // A layout never needs more elements than this (controls, resources, include passes); the rest
  // of a runaway skin is left out.
  static constexpr std::size_t kMaxNodes = 100000;
  // Nor more attribute text than this (bytes as the files spell them; the package's main window
  // needs well under 1 MiB). Includes can repeat a file's text, so the count alone bounds nothing.
  static constexpr std::size_t kMaxLayoutText = 8u << 20;

  // Loads the file from the skin (UTF-8, with or without byte-order mark). With a manager, the
  // attributes of the top <Window> element and the resource elements go to it; the caller attaches
  // the returned tree. Null when the file is missing, is not well-formed or holds no control.
  std::unique_ptr<CControlUI> Create(std::wstring_view fileName, CPaintManagerUI* manager = nullptr);
  std::unique_ptr<CControlUI> CreateFromXml(std::string_view xml, CPaintManagerUI* manager = nullptr);

  // Why the last Create returned null.
  const std::wstring& GetLastError() const { return m_lastError; }
  // Includes that could not be expanded during the last Create (missing, malformed, too deep).
  const std::vector<std::wstring>& GetSkippedIncludes() const { return m_skipped; }

 private:
  bool ParseDocument(std::string_view xml, CPaintManagerUI* manager, bool topLevel, int depth,
                     CContainerUI& parent, std::wstring& error);
  void ParseChildren(const tinyxml2::XMLElement& element, CPaintManagerUI* manager, bool windowLevel, int depth,
                     CContainerUI& parent);
  void ParseControl(const tinyxml2::XMLElement& element, CPaintManagerUI* manager, int depth,
                    CContainerUI& parent);
  void ExpandInclude(const tinyxml2::XMLElement& element, CPaintManagerUI* manager, int depth,
                     CContainerUI& parent);

  std::wstring m_lastError;
  std::vector<std::wstring> m_skipped;
  // Takes the element's attribute text from the budget; false (and nothing more is built) when
  // it does not fit.
  bool TakeText(const tinyxml2::XMLElement& element);
  bool Full() const { return m_nodes >= kMaxNodes || m_textFull; }

  std::size_t m_nodes = 0;
  std::size_t m_text = 0;
  bool m_textFull = false;
};
