#include "kit/control.h"

#include <algorithm>

void CControlUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"name") m_name = value;
  else if (name == L"text") m_text = value;
  else if (name == L"userdata") m_userData = value;
  else if (name == L"visible") m_visible = value != L"false";

  auto it = std::find_if(m_attributes.begin(), m_attributes.end(), [&](const auto& a) { return a.first == name; });
  if (it != m_attributes.end()) it->second = value;
  else m_attributes.emplace_back(name, value);
}

std::wstring CControlUI::GetAttribute(std::wstring_view name) const {
  for (const auto& [key, value] : m_attributes)
    if (key == name) return value;
  return {};
}

bool CControlUI::HasAttribute(std::wstring_view name) const {
  return std::any_of(m_attributes.begin(), m_attributes.end(), [&](const auto& a) { return a.first == name; });
}

CControlUI* CControlUI::FindSubControl(std::wstring_view name) {
  if (m_name == name) return this;
  for (std::size_t i = 0; i < GetCount(); ++i)
    if (CControlUI* found = GetItemAt(i)->FindSubControl(name)) return found;
  return nullptr;
}

void CControlUI::SetManager(CPaintManagerUI* manager) {
  m_manager = manager;
  for (std::size_t i = 0; i < GetCount(); ++i) GetItemAt(i)->SetManager(manager);
}

CControlUI* CContainerUI::GetItemAt(std::size_t index) const {
  return index < m_items.size() ? m_items[index].get() : nullptr;
}

CControlUI* CContainerUI::Add(std::unique_ptr<CControlUI> control) {
  if (!control) return nullptr;
  control->m_parent = this;
  control->SetManager(GetManager());
  m_items.push_back(std::move(control));
  return m_items.back().get();
}

bool CContainerUI::RemoveAt(std::size_t index) {
  if (index >= m_items.size()) return false;
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

std::unique_ptr<CControlUI> CContainerUI::DetachAt(std::size_t index) {
  if (index >= m_items.size()) return nullptr;
  std::unique_ptr<CControlUI> control = std::move(m_items[index]);
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
  control->m_parent = nullptr;
  control->SetManager(nullptr);
  return control;
}
