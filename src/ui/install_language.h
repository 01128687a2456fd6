// The installer window's language state, and the re-texting of its layout in a UI language.
#pragma once
#include <optional>
#include <string>

#include "system/enum_language.h"

class CPaintManagerUI;

class CInstallLanguage {
 public:
  // The configuration's rules, set by the window once its product record is read.
  void SetShowsExtraText(bool shows) { m_bShowsExtraText = shows; }
  void SetSecondarySite(bool secondary) { m_bSecondarySite = secondary; }
  // Free space of the install folder's drive, from the window's free-space query.
  void SetFreeSpaceGb(float gb) { m_fFreeSpaceGb = gb; }

  // Makes the language current and re-texts the window's layout from its language file.
  void ApplyLanguage(CPaintManagerUI& window, EnumLanguage language);

  EnumLanguage GetLanguage() const { return m_nLanguage; }
  const std::wstring& GetProgressFormat() const { return m_strProgressFormat; }
  const std::wstring& GetSpaceNeedText() const { return m_strSpaceNeed; }
  const std::wstring& GetSpaceFreeFormat() const { return m_strSpaceFreeFormat; }
  float GetFreeSpaceGb() const { return m_fFreeSpaceGb; }
  bool ShowsExtraText() const { return m_bShowsExtraText; }
  bool IsSecondarySite() const { return m_bSecondarySite; }

  // The formats filled with a number; nothing when the format is not one the number can fill.
  std::optional<std::wstring> FormatProgress(double percent) const;
  std::optional<std::wstring> FormatFreeSpace() const;

 private:
  EnumLanguage m_nLanguage = LANGUAGE_ENGLISH;
  std::wstring m_strProgressFormat;
  std::wstring m_strSpaceNeed;
  std::wstring m_strSpaceFreeFormat;
  float m_fFreeSpaceGb = 0;
  bool m_bShowsExtraText = false;
  bool m_bSecondarySite = false;
};
