#include "kit/control_factory.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kContainerTags[] = {
    L"Container",    L"VerticalLayout",       L"HorizontalLayout", L"TabLayout", L"AnimationTabLayout",
    L"TileLayout",   L"ChildLayout",          L"List",             L"Combo",     L"ListContainerElement",
    L"TreeView",     L"TreeNode",             L"ScrollBar"};
constexpr std::wstring_view kLabelTags[] = {
    L"Label",           L"Text",          L"Button",           L"Option",   L"CheckBox",  L"Edit",
    L"RichEdit",        L"Progress",      L"Slider",           L"GifAnim",  L"ListLabelElement",
    L"ListTextElement", L"ListHeaderItem", L"DateTime",        L"HotKey"};

}  // namespace

std::wstring LowerAscii(std::wstring_view text) {
  std::wstring out(text);
  for (auto& c : out)
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
  return out;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

CControlFactory& CControlFactory::GetInstance() {
  static CControlFactory factory;
  return factory;
}

CControlFactory::CControlFactory() {
  m_creators[L"control"] = [] { return std::make_unique<CControlUI>(); };
  for (auto tag : kContainerTags) m_creators[LowerAscii(tag)] = [] { return std::make_unique<CContainerUI>(); };
  for (auto tag : kLabelTags) m_creators[LowerAscii(tag)] = [] { return std::make_unique<CLabelUI>(); };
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
  return creator ? creator() : nullptr;
}
