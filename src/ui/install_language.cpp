/*
 * Holds the window's language, formats and free space, and re-texts the layout. ApplyLanguage sets
 * the licence area's height and text, copies the language file's install-page texts into
 * same-named controls while keeping three of them as formats, then sets the bottom panel's
 * padding. FormatProgress and FormatFreeSpace fill the kept formats with a number.
 */
#include "ui/install_language.h"

#include "kit/language_file.h"
#include "kit/paint_manager.h"
#include "ui/number_format.h"

namespace {

// Languages whose texts fit the bottom panel with the wide padding.
bool HasWideBottomPadding(EnumLanguage language) {
  switch (language) {
    case LANGUAGE_ENGLISH:
    case LANGUAGE_JAPANESE:
    case LANGUAGE_CHINESE:
    case LANGUAGE_CHINESE_TRAD:
    case LANGUAGE_KOREAN:
    case LANGUAGE_ARABIC:
    case LANGUAGE_SWEDISH:
      return true;
    default:
      return false;
  }
}

}  // namespace

void CInstallLanguage::ApplyLanguage(CPaintManagerUI& window, EnumLanguage language) {
  m_nLanguage = language;
  const LanguageInfo* info = language::Find(language);

  if (CControlUI* area = window.FindControl(L"license_text_layout"))
    area->SetFixedHeight(language::LicenceHeight(language, m_bSecondarySite));
  // License.xml has no control for the later languages: the area keeps the text it had.
  if (CControlUI* licence = info ? window.FindControl(info->licenceControl) : nullptr)
    if (CControlUI* shown = window.FindControl(L"license_text")) shown->SetText(licence->GetText());

  const std::optional<LanguageTexts> texts =
      info ? LoadLanguageFile(std::wstring(L"language\\") + info->file) : std::nullopt;
  if (texts && texts->installPage) {
    const LanguageTexts::Entries& entries = *texts->installPage;
    // Walking backwards lets the first entry of a name win when the file repeats it, both for the
    // kept formats and for control texts.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      const auto& [name, text] = *it;
      if (name == L"install_label") m_strProgressFormat = text;
      else if (name == L"space_need") m_strSpaceNeed = text;
      else if (name == L"space_free") m_strSpaceFreeFormat = text;
      if (name == L"extra_text" && !m_bShowsExtraText) continue;
      if (CControlUI* control = window.FindControl(name)) control->SetText(text);
    }
    // The loop left the raw format in space_free; it is replaced by the filled text when the
    // format takes the number.
    if (CControlUI* spaceFree = window.FindControl(L"space_free"))
      if (std::optional<std::wstring> shown = FormatFreeSpace()) spaceFree->SetText(*shown);
  }

  // When the language file cannot be found or read the texts stay as they were, but the padding is
  // still set.
  if (CControlUI* bottom = window.FindControl(L"layout_bottom_set")) {
    const int padding = HasWideBottomPadding(language) ? 16 : 8;
    bottom->SetPadding({0, padding, 0, padding});
  }
}

std::optional<std::wstring> CInstallLanguage::FormatProgress(double percent) const {
  return FormatWithNumber(m_strProgressFormat, percent);
}

std::optional<std::wstring> CInstallLanguage::FormatFreeSpace() const {
  return FormatWithNumber(m_strSpaceFreeFormat, m_fFreeSpaceGb);
}
