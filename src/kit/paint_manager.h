// Owns the control tree of a loaded layout and finds its controls by name; lays it out, paints it,
// turns mouse and key input into control events and control events into notifications. Also holds
// the process-wide skin source (the resource zip, or a resource folder on disk).
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/control.h"
#include "kit/ui_events.h"

class CZipArchive;
class CPaintContext;

// One entry of the layout's font table.
struct UiFont {
  std::wstring face;
  int size = 12;  // pixels
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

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
  // The deepest shown control under the point (window pixels), the open drop list first.
  CControlUI* FindControl(UiPoint pt) const;

  // Attributes of the layout's <Window> element (size, caption, ...).
  void SetWindowAttribute(std::wstring_view name, std::wstring_view value);
  std::wstring GetWindowAttribute(std::wstring_view name) const;
  // The window size the layout asks for ("size"), or nothing.
  UiSize GetInitSize() const;
  // The caption band ("caption" = left, top, right insets and the band's height) in window pixels.
  UiRect GetCaptionRect() const;

  // Resource elements of the layouts (Font, Image, Default, Style), kept in document order.
  struct ResourceEntry {
    std::wstring tag;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
  };
  void AddResourceEntry(ResourceEntry entry);
  const std::vector<ResourceEntry>& GetResourceEntries() const { return m_resources; }
  // The font table: by id; -1 or an unknown id gives the default font.
  const UiFont& GetFont(int id) const;
  void AddFont(int id, UiFont font, bool isDefault = false);
  // Gives a control the attributes of the <Default name="..."> entry for its class.
  void ApplyDefaults(CControlUI& control, std::wstring_view className) const;

  // Layout and paint. The client size is the window's; the tree is laid out again when it changed.
  void SetClientSize(UiSize size);
  UiSize GetClientSize() const { return m_clientSize; }
  void NeedUpdate() { m_needLayout = m_invalid = true; }
  void Invalidate() { m_invalid = true; }
  bool IsInvalid() const { return m_invalid; }
  // Lays out when needed.
  void Layout();
  void Paint(CPaintContext& ctx);

  // Input in window pixels. Returns true when a control took it.
  void OnMouseMove(UiPoint pt);
  void OnMouseLeave();
  void OnButtonDown(UiPoint pt, std::uint32_t modifiers = 0);
  void OnButtonUp(UiPoint pt, std::uint32_t modifiers = 0);
  void OnWheel(UiPoint pt, int lines);
  void OnKeyDown(std::uint32_t key, std::uint32_t modifiers);
  void OnChar(wchar_t ch);
  // Whether a press at the point starts a window drag (caption band, no control that takes clicks).
  bool IsCaptionAt(UiPoint pt) const;

  CControlUI* GetFocus() const { return m_focus; }
  void SetFocus(CControlUI* control);
  CControlUI* GetCapture() const { return m_capture; }
  // A control drawn over everything and hit first (the open drop list of a combo); null closes it.
  void SetOverlay(CControlUI* overlay);
  CControlUI* GetOverlay() const { return m_overlay; }
  // Controls of the option group, in tree order.
  std::vector<CControlUI*> GetOptionGroup(std::wstring_view group) const;

  // Notifications go to every notifier in the order they were added.
  void AddNotifier(INotifyUI* notifier);
  void RemoveNotifier(INotifyUI* notifier);
  void SendNotify(CControlUI* sender, std::wstring_view type, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // Runs before the notifiers see a notification (the window's own routing); false stops it.
  void SetNotifyFilter(std::function<bool(TNotifyUI&)> filter) { m_notifyFilter = std::move(filter); }

  // Control timers on the thread's loop; each tick is a Timer event for the control.
  bool SetTimer(CControlUI* control, std::uintptr_t id, unsigned periodMs);
  bool KillTimer(CControlUI* control, std::uintptr_t id);
  void KillTimers(CControlUI* control);

  // Text exchanged by copy and paste.
  void SetClipboardText(std::wstring text);
  std::wstring GetClipboardText() const;
  void SetClipboardHandlers(std::function<void(const std::wstring&)> set, std::function<std::wstring()> get);

  // A control about to go away: no pointer to it stays here.
  void ReapControl(CControlUI* control);

 private:
  void SetHot(CControlUI* control, UiPoint pt);
  void SendEvent(CControlUI* control, UiEventType type, UiPoint pt, std::uint32_t modifiers = 0);

  std::unique_ptr<CControlUI> m_root;
  std::vector<std::pair<std::wstring, std::wstring>> m_windowAttributes;
  std::vector<ResourceEntry> m_resources;
  std::vector<std::pair<int, UiFont>> m_fonts;
  UiFont m_defaultFont{L"Tahoma", 12, false, false, false};

  UiSize m_clientSize;
  bool m_needLayout = true;
  bool m_invalid = true;
  CControlUI* m_hot = nullptr;
  CControlUI* m_capture = nullptr;
  CControlUI* m_focus = nullptr;
  CControlUI* m_overlay = nullptr;
  std::vector<INotifyUI*> m_notifiers;
  std::function<bool(TNotifyUI&)> m_notifyFilter;
  std::vector<CControlUI*> m_timerControls;
  std::wstring m_clipboard;
  std::function<void(const std::wstring&)> m_setClipboard;
  std::function<std::wstring()> m_getClipboard;
};
