// What the service threads touch on the installer window. The window implements it; tests and
// tools implement it with recorders. Every call may come from a service thread.
#pragma once
#include <cstdint>
#include <string>

#include "services/shared_state.h"
#include "system/enum_language.h"

class CConfigure;

namespace services {

inline constexpr unsigned kWmClose = 0x0010;
inline constexpr unsigned WM_BANNER_READY = 2582;
inline constexpr int kMsgNotSupportCountry = 14;  // message box type (EnumMsgType)

class IServiceHost {
 public:
  virtual ~IServiceHost() = default;

  // The product record; null before the window has one.
  virtual CConfigure* GetConfigure() = 0;
  // The window's toolkit flag.
  virtual bool IsToolkit() = 0;
  // The installer's own file path.
  virtual std::wstring InstallerPath() = 0;
  // The working folder, created if missing; empty when it cannot be made.
  virtual std::wstring WorkDir() = 0;
  virtual EnumLanguage CurrentLanguage() = 0;
  // Frames of the slide show: banners numbered 1..this can be shown.
  virtual int BannerFrameCount() = 0;
  // The kit's image cache loads the file; false when it is no image it can use. Called on the
  // banner thread.
  virtual bool LoadBannerImage(const std::wstring& file) = 0;
  virtual void PostWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
  // A message box of the given type; withOwner false shows it without an owner window. Returns the
  // box's result (1 first button, 2 second button or dismissal, 0 closed by the system).
  virtual int ShowMessageBox(int msgType, bool withOwner) = 0;

  // Window fields that the service threads fill while other threads read them.
  virtual SharedCountryCode& CountryCode() = 0;
  virtual CompanionLists& Companions() = 0;
};

}  // namespace services
