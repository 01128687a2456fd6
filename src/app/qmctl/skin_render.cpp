/*
 * Holds what the skin-drawing commands share. It maps language service codes to text-shaper tags.
 * It puts a language file's install-page texts and the combo selection onto a paint manager's
 * controls. It provides a window whose destruction can end the message loop, and it packs images
 * row by row onto one canvas.
 */
#include "app/qmctl/skin_render.h"

#include <algorithm>

#include "kit/combo.h"
#include "kit/language_file.h"
#include "system/text_helpers.h"
#include "ui/installer_controls.h"

namespace qmctl {

std::string TextLanguageTag(const std::string& code) {
  // Codes missing from the table pass through unchanged: "se" becomes "sv", while "fr" stays "fr".
  static const std::pair<const char*, const char*> kTags[] = {
      {"zh-cn", "zh-CN"}, {"zh-tw", "zh-TW"}, {"se", "sv"}, {"cz", "cs"}, {"my", "ms"}};
  for (const auto& [service, tag] : kTags)
    if (code == service) return tag;
  return code;
}

void RegisterSkinControls() { RegisterInstallerControls(); }

void ApplyLanguageTexts(CPaintManagerUI& pm, EnumLanguage language) {
  const LanguageInfo* info = language::Find(language);
  // For an unknown language nothing changes, not even the combo.
  if (!info) return;
  // The file is looked up under the relative folder language\. When it is missing or has no
  // install page, the controls keep their texts, but the combo is still set.
  if (const auto texts = LoadLanguageFile(std::wstring(L"language\\") + info->file); texts && texts->installPage)
    ::ApplyLanguageTexts(pm, *texts->installPage);
  ShowLanguageInCombo(pm, language);
}

void ShowLanguageInCombo(CPaintManagerUI& pm, EnumLanguage language) {
  const std::wstring code = FuntionImpl::Utf8ToWide(language::ServiceCode(language));
  // Compares every item's user data with the wide service code; the loop does not stop at the
  // first match.
  if (auto* combo = kitcast<CComboUI>(pm.FindControl(L"language_combox"), L"Combo"))
    for (std::size_t i = 0; i < combo->GetCount(); ++i)
      if (combo->GetItemAt(i)->GetUserData() == code) combo->SelectItem(static_cast<int>(i), false);
}

void LayoutWindow::OnClick(TNotifyUI& msg) {
  const std::wstring& name = msg.pSender->GetName();
  // Any other click is ignored.
  if (name == L"closebtn" || name == L"install_closebtn") Close(0);
  else if (name == L"minbtn" || name == L"install_minbtn") Minimize();
}

void LayoutWindow::OnFinalMessage() {
  // Only a window made with quitWhenGone set ends the loop; the scene windows leave it running.
  if (m_quitWhenGone) CMessageLoop::Current().PostQuitMessage(0);
}

platform::Image TileImages(const std::vector<platform::Image>& images, int gap, int maxWidth,
                           platform::Color background) {
  struct Place {
    const platform::Image* image;
    int x, y;
  };
  std::vector<Place> places;
  // x is the next free column and y the current row's top. width follows the right edge, including
  // the gap after the last image.
  int x = gap, y = gap, rowHeight = 0, width = 0;
  for (const platform::Image& image : images) {
    // Images with no width or height are skipped and take no place.
    if (image.width <= 0 || image.height <= 0) continue;
    // A row wraps only when it already holds an image, so an image wider than maxWidth still gets
    // a row. Example: gap 8 and two 900-px images leave x = 1824, and 1824 + 900 + 8 > 2000, so a
    // third one wraps.
    if (x > gap && x + image.width + gap > maxWidth) {
      x = gap;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    places.push_back({&image, x, y});
    x += image.width + gap;
    width = std::max(width, x);
    rowHeight = std::max(rowHeight, image.height);
  }
  const int height = y + rowHeight + gap;
  // With nothing to place, or no canvas, the result is an empty image.
  if (places.empty()) return {};
  auto canvas = platform::CreateImageCanvas(width, height);
  if (!canvas) return {};
  canvas->FillRect({0, 0, width, height}, background);
  for (const Place& p : places)
    canvas->DrawImage(*p.image, {p.x, p.y, p.x + p.image->width, p.y + p.image->height}, {});
  return canvas->Snapshot();
}

}  // namespace qmctl
