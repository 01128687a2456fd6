// The product record from the Product_config labels of the loaded layout.
#include "config/configure.h"

#include "config/label_parsing.h"
#include "kit/paint_manager.h"

namespace {

// The label's text, or nothing when the layout has no control of that name.
const CControlUI* Label(CPaintManagerUI& manager, const wchar_t* name) { return manager.FindControl(name); }

// Writes only when the label exists; its text is read like atoi, so a present label reading "abc"
// sets the field to 0.
void ReadInt(CPaintManagerUI& manager, const wchar_t* name, int& field) {
  if (const CControlUI* label = Label(manager, name)) field = config::ParseIntText(label->GetText());
}

void ReadText(CPaintManagerUI& manager, const wchar_t* name, std::wstring& field) {
  if (const CControlUI* label = Label(manager, name)) field = label->GetText();
}

// For the fallback load, where a missing label counts as an empty text and so as 0 for numbers.
std::wstring TextOrEmpty(CPaintManagerUI& manager, const wchar_t* name) {
  const CControlUI* label = Label(manager, name);
  return label ? label->GetText() : std::wstring();
}

}  // namespace

// Takes no lock. Scalar fields keep their value when their label is missing, but both lists are
// cleared first, so a missing Language_str or ForbidCountries leaves an empty list; "en#de" gives
// {"en", "de"}.
void CConfigure::loadProductConfig(CPaintManagerUI& manager) {
  ReadInt(manager, L"Downloader_id", Downloader_id);
  ReadInt(manager, L"Site_id", Site_id);
  ReadInt(manager, L"Language_id", Language_id);
  ReadInt(manager, L"Gif_duration", Gif_duration);
  ReadInt(manager, L"NeedStart_flag", NeedStart_flag);
  ReadInt(manager, L"admin_flag", admin_flag);
  ReadText(manager, L"Software_name", Software_name);
  ReadText(manager, L"Extra_download_url", Extra_download_url);
  if (const CControlUI* label = Label(manager, L"theme_color")) theme_color = config::ParseThemeColor(label->GetText());

  m_vecLanguage.clear();
  if (const CControlUI* label = Label(manager, L"Language_str")) m_vecLanguage = config::SplitList(label->GetText(), L'#');

  ReadInt(manager, L"MainPid", MainPid);
  ReadText(manager, L"PrivacyUrl", PrivacyUrl);
  ReadText(manager, L"LicenseUrl", LicenseUrl);
  ReadInt(manager, L"IsToolkit", IsToolkit);
  ReadInt(manager, L"StartSubProgram", StartSubProgram);

  m_vecForbidCountry.clear();
  if (const CControlUI* label = Label(manager, L"ForbidCountries"))
    m_vecForbidCountry = config::SplitList(label->GetText(), L',');
}

// Holds m_loadMutex throughout so it never interleaves with a reply parse. It resets first, then
// sets each download field from its label, with missing labels giving empty text or 0.
int CConfigure::loadConfigFile(CPaintManagerUI& manager) {
  std::lock_guard lock(m_loadMutex);
  resetDownloadInfo();
  auto integer = [&](const wchar_t* name) { return config::ParseIntText(TextOrEmpty(manager, name)); };
  Downloader_id = integer(L"Downloader_id");
  Software_id = integer(L"Software_id");
  Site_id = integer(L"Site_id");
  Language_id = integer(L"Language_id");
  Software_name = TextOrEmpty(manager, L"Software_name");
  Software_version = TextOrEmpty(manager, L"Software_version");
  Process_name = TextOrEmpty(manager, L"Process_name");
  Install_url = TextOrEmpty(manager, L"Install_url");
  Download_url = TextOrEmpty(manager, L"Download_url");
  Extra_download_url = TextOrEmpty(manager, L"Extra_download_url");
  Banner_url = TextOrEmpty(manager, L"Banner_url");
  Licensefile_url = TextOrEmpty(manager, L"Licensefile_url");
  Md5 = TextOrEmpty(manager, L"Md5");
  Filesize = config::ParseInt64Text(TextOrEmpty(manager, L"Filesize"));
  Md5_extra = TextOrEmpty(manager, L"Md5_extra");
  Cnet_download_url = TextOrEmpty(manager, L"Cnet_download_url");
  // Fixed at 1 here, while the reply parse takes Downloader_type from the server.
  Downloader_type = 1;
  // Runs after both addresses are set, so each non-CDN one is added to m_vecRemotePath.
  appendRemotePaths();
  m_nLoadSource = 2;
  m_nLoadState = 2;  // last: a reader that sees 2 sees the fields above
  return 1;
}
