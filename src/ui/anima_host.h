// What the banner slide show asks of the installer window.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "config/banner_record.h"
#include "kit/ui_types.h"
#include "system/enum_language.h"

class IAnimaHost {
 public:
  virtual ~IAnimaHost() = default;
  // How many frames the show has: by default the consecutive pictures the skin can load.
  virtual int GetAnimaFrameCount();
  // The size of one frame.
  virtual UiSize GetAnimaFrameSize() { return {650, 300}; }
  // The caption font's face for the window's current language.
  virtual std::wstring GetAnimaFontFace() = 0;
  // The banner with that number (1-based), when the data service sent one.
  virtual std::optional<BannerRecord> GetBanner(int number) = 0;
  virtual bool FileExists(const std::wstring& path);
};

// The caption font's face for a language.
std::wstring_view AnimaCaptionFace(EnumLanguage language);
// How many of "skin\anima\1.png", "skin\anima\2.png", ... the skin can load, counted from the first
// until one is missing.
int CountAnimaPictures();
