// The control tree of a loaded layout: every element of a layout becomes one control.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CPaintManagerUI;

class CControlUI {
 public:
  CControlUI() = default;
  virtual ~CControlUI() = default;
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // The kit's class name ("ControlUI", "LabelUI", ...), for type queries.
  virtual std::wstring_view GetClass() const { return L"ControlUI"; }
  // The layout element the control was built from ("Label", "VerticalLayout", ...).
  const std::wstring& GetTag() const { return m_tag; }
  void SetTag(std::wstring tag) { m_tag = std::move(tag); }

  const std::wstring& GetName() const { return m_name; }
  void SetName(std::wstring name) { m_name = std::move(name); }
  virtual std::wstring GetText() const { return m_text; }
  virtual void SetText(std::wstring text) { m_text = std::move(text); }
  const std::wstring& GetUserData() const { return m_userData; }
  void SetUserData(std::wstring data) { m_userData = std::move(data); }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }

  // Every attribute of the element is kept in document order, known or not; a later value of the
  // same name replaces the earlier one. Subclasses pick out the ones they act on.
  virtual void SetAttribute(std::wstring_view name, std::wstring_view value);
  // Empty when the attribute was never set.
  std::wstring GetAttribute(std::wstring_view name) const;
  bool HasAttribute(std::wstring_view name) const;
  const std::vector<std::pair<std::wstring, std::wstring>>& GetAttributes() const { return m_attributes; }

  CControlUI* GetParent() const { return m_parent; }
  CPaintManagerUI* GetManager() const { return m_manager; }
  // Binds this control and everything under it to a manager (null detaches).
  void SetManager(CPaintManagerUI* manager);

  // Children: a plain control has none; containers override.
  virtual bool IsContainer() const { return false; }
  virtual std::size_t GetCount() const { return 0; }
  virtual CControlUI* GetItemAt(std::size_t) const { return nullptr; }
  // This control or the first descendant (depth first, document order) with the name.
  CControlUI* FindSubControl(std::wstring_view name);

 private:
  friend class CContainerUI;

  std::wstring m_tag;
  std::wstring m_name;
  std::wstring m_text;
  std::wstring m_userData;
  bool m_visible = true;
  std::vector<std::pair<std::wstring, std::wstring>> m_attributes;
  CControlUI* m_parent = nullptr;
  CPaintManagerUI* m_manager = nullptr;
};

// A control that owns child controls (layouts, tab switchers, combos, unknown elements with children).
class CContainerUI : public CControlUI {
 public:
  std::wstring_view GetClass() const override { return L"ContainerUI"; }
  bool IsContainer() const override { return true; }
  std::size_t GetCount() const override { return m_items.size(); }
  CControlUI* GetItemAt(std::size_t index) const override;

  // Takes ownership; returns the added control (null when given none).
  CControlUI* Add(std::unique_ptr<CControlUI> control);
  // Releases the child and everything under it; false for an index out of range.
  bool RemoveAt(std::size_t index);
  // Hands the child over to the caller, unbound from this container; null for an index out of range.
  std::unique_ptr<CControlUI> DetachAt(std::size_t index);

 private:
  std::vector<std::unique_ptr<CControlUI>> m_items;
};

// Controls whose job is to show a text: labels, buttons, options, edits and their kin.
class CLabelUI : public CControlUI {
 public:
  std::wstring_view GetClass() const override { return L"LabelUI"; }
};
