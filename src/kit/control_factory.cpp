/*
 * Keeps one shared table from lower-cased layout tag names to functions that each make a new
 * control. The constructor fills it with the built-in tags, RegisterControl adds or replaces
 * entries, and CreateControl lowers the asked tag, looks it up and runs the function it finds; one
 * mutex guards the table between them.
 */
#include "kit/control_factory.h"

#include <algorithm>

#include "kit/button.h"
#include "kit/combo.h"
#include "kit/edit.h"
#include "kit/label.h"
#include "kit/progress.h"

namespace {

// Tags the kit knows by name but draws as their nearest plain kin.
constexpr std::wstring_view kContainerTags[] = {L"Container",  L"TileLayout", L"ChildLayout",
                                                L"List",       L"ListContainerElement",
                                                L"TreeView",   L"TreeNode",   L"ScrollBar"};
constexpr std::wstring_view kLabelTags[] = {L"Slider",         L"GifAnim",  L"ListTextElement",
                                            L"ListHeaderItem", L"DateTime", L"HotKey"};

// Wraps default construction of T as a Creator, so each table entry below takes one line.
template <class T>
CControlFactory::Creator Make() {
  return [] { return std::make_unique<T>(); };
}

}  // namespace

// Only A to Z are changed; every other character, ASCII or not, is copied as it is.
std::wstring LowerAscii(std::wstring_view text) {
  std::wstring out(text);
  for (auto& c : out)
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
  return out;
}

// Unequal lengths fail before any copy is made; lowering never changes a length, so this check
// never rejects a match.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

CControlFactory& CControlFactory::GetInstance() {
  static CControlFactory factory;
  return factory;
}

CControlFactory::CControlFactory() {
  m_creators[L"control"] = [] { return std::make_unique<CControlUI>(); };
  // Keys are lowered here as in RegisterControl, because CreateControl looks up the lowered form
  // of the tag it is given.
  for (auto tag : kContainerTags) m_creators[LowerAscii(tag)] = [] { return std::make_unique<CContainerUI>(); };
  for (auto tag : kLabelTags) m_creators[LowerAscii(tag)] = [] { return std::make_unique<CLabelUI>(); };
  m_creators[L"verticallayout"] = Make<CVerticalLayoutUI>();
  m_creators[L"horizontallayout"] = Make<CHorizontalLayoutUI>();
  m_creators[L"tablayout"] = Make<CTabLayoutUI>();
  m_creators[L"animationtablayout"] = Make<CTabLayoutUI>();
  m_creators[L"label"] = Make<CLabelUI>();
  m_creators[L"text"] = Make<CTextUI>();
  m_creators[L"button"] = Make<CButtonUI>();
  m_creators[L"option"] = Make<COptionUI>();
  m_creators[L"checkbox"] = Make<CCheckBoxUI>();
  m_creators[L"edit"] = Make<CEditUI>();
  m_creators[L"richedit"] = Make<CRichEditUI>();
  m_creators[L"progress"] = Make<CProgressUI>();
  m_creators[L"combo"] = Make<CComboUI>();
  m_creators[L"listlabelelement"] = Make<CListLabelElementUI>();
}

void CControlFactory::RegisterControl(std::wstring_view tag, Creator creator) {
  std::lock_guard lock(m_mutex);
  m_creators[LowerAscii(tag)] = std::move(creator);
}

std::unique_ptr<CControlUI> CControlFactory::CreateControl(std::wstring_view tag) const {
  Creator creator;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_creators.find(LowerAscii(tag));
    if (it == m_creators.end()) return nullptr;
    creator = it->second;
  }
  // The creator runs after the lock is released, so a creator that itself calls into the factory
  // does not block on the mutex; an empty creator registered for a tag gives null, as an unknown
  // tag does.
  return creator ? creator() : nullptr;
}
