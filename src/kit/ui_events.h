// Input events the manager hands to controls, and the notifications controls send to the window.
#pragma once
#include <cstdint>
#include <string>

#include "kit/ui_types.h"

class CControlUI;

enum class UiEventType {
  MouseEnter,
  MouseLeave,
  MouseMove,
  ButtonDown,
  ButtonUp,
  DoubleClick,
  ScrollWheel,  // wParam: lines, positive up
  SetFocus,
  KillFocus,
  KeyDown,  // key: a UiKey
  Char,     // ch: the typed character
  Timer,    // wParam: the timer id
};

// Keys the controls act on; letters with Ctrl arrive as KeyDown with their upper-case letter.
enum UiKey : std::uint32_t {
  kKeyBack = 0x08,
  kKeyTab = 0x09,
  kKeyReturn = 0x0D,
  kKeyEscape = 0x1B,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyDelete = 0x2E,
};

enum UiModifier : std::uint32_t {
  kModShift = 1,
  kModCtrl = 2,
  kModAlt = 4,
};

struct TEventUI {
  UiEventType Type = UiEventType::MouseMove;
  CControlUI* pSender = nullptr;
  UiPoint ptMouse;
  std::uint32_t key = 0;
  wchar_t ch = 0;
  std::uint32_t modifiers = 0;
  std::uintptr_t wParam = 0;
  bool handled = false;
};

struct TNotifyUI {
  std::wstring sType;
  CControlUI* pSender = nullptr;
  std::uint64_t dwTimestamp = 0;
  UiPoint ptMouse;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};
