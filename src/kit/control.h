// The control tree of a loaded layout: every element of a layout becomes one control.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/attribute_values.h"
#include "kit/ui_events.h"
#include "kit/ui_types.h"

class CPaintManagerUI;
class CPaintContext;

class CControlUI {
 public:
  CControlUI() = default;
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // The kit's class name ("ControlUI", "LabelUI", ...), for type queries.
  virtual std::wstring_view GetClass() const { return L"ControlUI"; }
  // This control when it answers to the interface name ("Control", "Label", "Option", ...), else null.
  virtual CControlUI* GetInterface(std::wstring_view name);
  // The layout element the control was built from ("Label", "VerticalLayout", ...).
  const std::wstring& GetTag() const { return m_tag; }
  void SetTag(std::wstring tag) { m_tag = std::move(tag); }

  const std::wstring& GetName() const { return m_name; }
  void SetName(std::wstring name) { m_name = std::move(name); }
  virtual std::wstring GetText() const { return m_text; }
  virtual void SetText(std::wstring text);
  const std::wstring& GetUserData() const { return m_userData; }
  void SetUserData(std::wstring data) { m_userData = std::move(data); }
  bool IsVisible() const { return m_visible; }
  virtual void SetVisible(bool visible);
  // Visible itself and shown by every container above it (a tab shows only its selected page).
  bool IsShown() const;
  bool IsEnabled() const { return m_enabled; }
  virtual void SetEnabled(bool enabled);
  // Whether a click on the control reaches it (plain controls and layouts let it through).
  virtual bool IsInteractive() const { return false; }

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
  virtual void SetManager(CPaintManagerUI* manager);

  // Children: a plain control has none; containers override.
  virtual bool IsContainer() const { return false; }
  virtual std::size_t GetCount() const { return 0; }
  virtual CControlUI* GetItemAt(std::size_t) const { return nullptr; }
  // Whether the container shows that child of its own (tabs show one page).
  virtual bool IsChildShown(const CControlUI*) const { return true; }
  // This control or the first descendant (depth first, document order) with the name.
  CControlUI* FindSubControl(std::wstring_view name);

  // Geometry. SetPos places the control (and lays out its children); 0 in a fixed size means
  // "take a share of what is left".
  virtual void SetPos(UiRect rc);
  const UiRect& GetPos() const { return m_rcItem; }
  int GetFixedWidth() const { return m_fixed.cx; }
  int GetFixedHeight() const { return m_fixed.cy; }
  void SetFixedWidth(int cx);
  void SetFixedHeight(int cy);
  const UiRect& GetPadding() const { return m_padding; }
  void SetPadding(UiRect padding);
  bool IsFloat() const { return m_float; }
  // For a float control: its place relative to the parent's top left.
  const UiRect& GetFloatPos() const { return m_floatPos; }
  void SetFloatPos(UiRect pos);
  // The deepest shown control under the point, this one included; null when the point is outside.
  virtual CControlUI* FindControlAt(UiPoint pt);

  // Input from the manager; the base tracks hover for its repaint and otherwise ignores it.
  virtual void DoEvent(TEventUI& event);
  // Draws the control and its children inside the clip (window pixels).
  virtual void DoPaint(CPaintContext& ctx, const UiRect& clip);

  // Look, shared by every control: background colour and image, border, text colour and font.
  UiColor GetBkColor() const { return m_bkColor; }
  void SetBkColor(UiColor color);
  const std::wstring& GetBkImage() const { return m_bkImage; }
  void SetBkImage(std::wstring image);
  int GetFont() const { return m_font; }
  UiColor GetTextColor() const { return m_textColor; }
  UiColor GetBorderColor() const { return m_borderColor; }
  int GetBorderSize() const { return m_borderSize; }
  UiSize GetBorderRound() const { return m_borderRound; }
  bool IsHot() const { return m_hot; }

  // Asks the manager for a repaint; NeedUpdate also for a new layout.
  void Invalidate();
  void NeedUpdate();

 protected:
  // Background, background image, status images (subclasses), text (subclasses), border.
  virtual void PaintBkColor(CPaintContext& ctx);
  virtual void PaintBkImage(CPaintContext& ctx);
  virtual void PaintStatusImage(CPaintContext&) {}
  virtual void PaintText(CPaintContext&) {}
  virtual void PaintBorder(CPaintContext& ctx);
  // Fills the control with the colour, with its corner rounding; nothing for a transparent one.
  void FillBackground(CPaintContext& ctx, UiColor color);
  // Draws an image attribute over the control; false when it names nothing drawable.
  bool DrawImage(CPaintContext& ctx, std::wstring_view image);
  // Fires a notification through the manager (when bound).
  void Notify(std::wstring_view type, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  UiRect m_rcItem;
  bool m_hot = false;

 private:
  friend class CContainerUI;

  std::wstring m_tag;
  std::wstring m_name;
  std::wstring m_text;
  std::wstring m_userData;
  bool m_visible = true;
  bool m_enabled = true;
  std::vector<std::pair<std::wstring, std::wstring>> m_attributes;
  CControlUI* m_parent = nullptr;
  CPaintManagerUI* m_manager = nullptr;

  UiSize m_fixed;
  UiRect m_padding;
  bool m_float = false;
  UiRect m_floatPos;
  UiColor m_bkColor = 0;
  std::wstring m_bkImage;
  UiColor m_borderColor = 0;
  int m_borderSize = 0;
  UiSize m_borderRound;
  int m_font = -1;
  UiColor m_textColor = 0xFF000000;
};

// A control that owns child controls (layouts, tab switchers, combos, unknown elements with children).
// A plain container gives each child the whole inner rectangle.
class CContainerUI : public CControlUI {
 public:
  CContainerUI();
  ~CContainerUI() override;
  std::wstring_view GetClass() const override { return L"ContainerUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  bool IsContainer() const override { return true; }
  std::size_t GetCount() const override { return m_items.size(); }
  CControlUI* GetItemAt(std::size_t index) const override;
  // Position of the child among the items, or -1.
  int GetItemIndex(const CControlUI* control) const;

  // Takes ownership; returns the added control (null when given none).
  CControlUI* Add(std::unique_ptr<CControlUI> control);
  CControlUI* AddAt(std::unique_ptr<CControlUI> control, std::size_t index);
  // Releases the child and everything under it; false for an index out of range.
  bool RemoveAt(std::size_t index);
  void RemoveAll();
  // Hands the child over to the caller, unbound from this container; null for an index out of range.
  std::unique_ptr<CControlUI> DetachAt(std::size_t index);

  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void SetManager(CPaintManagerUI* manager) override;
  const UiRect& GetInset() const { return m_inset; }
  void SetInset(UiRect inset);
  int GetChildPadding() const { return m_childPadding; }
  void SetChildPadding(int padding);

  void SetPos(UiRect rc) override;
  CControlUI* FindControlAt(UiPoint pt) override;
  void DoEvent(TEventUI& event) override;
  void DoPaint(CPaintContext& ctx, const UiRect& clip) override;

  // Vertical scrolling, for containers with vscrollbar="true".
  bool HasVScrollBar() const { return m_scrollBar != nullptr; }
  class CScrollBarUI* GetVScrollBar() const { return m_scrollBar.get(); }
  int GetScrollPos() const { return m_scrollPos; }
  int GetScrollRange() const { return m_scrollRange; }
  void SetScrollPos(int pos);

 protected:
  // The rectangle children share: the control less its inset and a visible scroll bar.
  UiRect InnerRect() const;
  // Lays out the non-float children in the inner rectangle; returns the content extent along
  // the scroll direction. Float children are placed by PlaceFloat.
  virtual int LayoutChildren(const UiRect& inner);
  void PlaceFloat(CControlUI& child) const;
  void EnableVScrollBar(bool enable);

  std::vector<std::unique_ptr<CControlUI>> m_items;

 private:
  UiRect m_inset;
  int m_childPadding = 0;
  std::unique_ptr<class CScrollBarUI> m_scrollBar;
  int m_scrollPos = 0;
  int m_scrollRange = 0;
};

class CVerticalLayoutUI : public CContainerUI {
 public:
  std::wstring_view GetClass() const override { return L"VerticalLayoutUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;

 protected:
  int LayoutChildren(const UiRect& inner) override;
};

class CHorizontalLayoutUI : public CContainerUI {
 public:
  std::wstring_view GetClass() const override { return L"HorizontalLayoutUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;

 protected:
  int LayoutChildren(const UiRect& inner) override;
};

// Shows one of its children: the page whose index is selected.
class CTabLayoutUI : public CContainerUI {
 public:
  std::wstring_view GetClass() const override { return L"TabLayoutUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  bool IsChildShown(const CControlUI* child) const override;
  int GetCurSel() const { return m_curSel; }
  // False for an index out of range (the page stays).
  bool SelectItem(int index);

 protected:
  int LayoutChildren(const UiRect& inner) override;

 private:
  int m_curSel = 0;
};

// The control as the class behind an interface name (kitcast<COptionUI>(c, L"Option")), or null.
template <class T>
T* kitcast(CControlUI* control, std::wstring_view interfaceName) {
  return control ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}
