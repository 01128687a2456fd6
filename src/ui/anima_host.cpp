/*
 * Supplies the host's default frame count and file check plus the caption font helper. The count
 * comes from probing the skin's numbered pictures, and the file check reports any filesystem error
 * as false instead of throwing.
 */
#include "ui/anima_host.h"

#include <filesystem>

#include "kit/image_cache.h"

int IAnimaHost::GetAnimaFrameCount() { return CountAnimaPictures(); }

bool IAnimaHost::FileExists(const std::wstring& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

std::wstring_view AnimaCaptionFace(EnumLanguage language) {
  switch (language) {
    case LANGUAGE_JAPANESE:
      return L"Meiryo UI";
    case LANGUAGE_KOREAN:
      return L"batang";
    case LANGUAGE_SPANISH:
    case LANGUAGE_GERMAN:
    case LANGUAGE_FRENCH:
    case LANGUAGE_RUSSIAN:
    case LANGUAGE_PORTUGUESE:
    case LANGUAGE_ARABIC:
    case LANGUAGE_ITALIAN:
      return L"Times New Roman";
    default:
      return L"Microsoft YaHei";
  }
}

int CountAnimaPictures() {
  int count = 0;
  while (LoadSkinImage(L"skin\\anima\\" + std::to_wstring(count + 1) + L".png")) ++count;
  return count;
}
