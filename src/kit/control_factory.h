// Makes controls by layout tag name; the program registers its custom control classes here.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "kit/control.h"

class CControlFactory {
 public:
  using Creator = std::function<std::unique_ptr<CControlUI>()>;

  static CControlFactory& GetInstance();

  // Tag names match without regard to ASCII case; a later registration replaces an earlier one.
  void RegisterControl(std::wstring_view tag, Creator creator);
  // Null for a tag that is neither built in nor registered.
  std::unique_ptr<CControlUI> CreateControl(std::wstring_view tag) const;

 private:
  CControlFactory();
  mutable std::mutex m_mutex;  // registrations may come from any thread
  std::map<std::wstring, Creator> m_creators;  // keyed by lower-case tag
};

// ASCII case-insensitive comparison of tag and file names.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
std::wstring LowerAscii(std::wstring_view text);
