/*
 * Builds a control tree from a language layout with CDialogBuilder, then flattens the
 * "install_page" and "message_page" groups into lists of names and texts. FindLanguageText looks
 * texts up in those lists, and ApplyLanguageTexts sets them on a window's named controls.
 */
#include "kit/language_file.h"

#include <memory>

#include "kit/dialog_builder.h"
#include "kit/paint_manager.h"

namespace {

std::optional<LanguageTexts> FromTree(std::unique_ptr<CControlUI> root) {
  if (!root) return std::nullopt;
  LanguageTexts texts;
  auto read = [&](std::wstring_view group) -> std::optional<LanguageTexts::Entries> {
    CControlUI* page = root->FindSubControl(group);
    // A missing group leaves that page unset, which differs from a group that is present but
    // empty.
    if (!page) return std::nullopt;
    LanguageTexts::Entries entries;
    for (std::size_t i = 0; i < page->GetCount(); ++i) {
      const CControlUI* label = page->GetItemAt(i);
      // Only direct children are read, and unnamed ones are skipped. File order is kept and
      // duplicate names stay.
      if (!label->GetName().empty()) entries.emplace_back(label->GetName(), label->GetText());
    }
    return entries;
  };
  texts.installPage = read(L"install_page");
  texts.messagePage = read(L"message_page");
  return texts;
}

}  // namespace

std::optional<LanguageTexts> LoadLanguageFile(std::wstring_view fileName) {
  CDialogBuilder builder;
  return FromTree(builder.Create(fileName));
}

std::optional<LanguageTexts> ParseLanguageFile(std::string_view xml) {
  CDialogBuilder builder;
  return FromTree(builder.CreateFromXml(xml));
}

std::optional<std::wstring> FindLanguageText(const LanguageTexts::Entries& entries, std::wstring_view name) {
  // Linear search; when a name appears twice, the first entry wins.
  for (const auto& [key, text] : entries)
    if (key == name) return text;
  return std::nullopt;
}

int ApplyLanguageTexts(CPaintManagerUI& manager, const LanguageTexts::Entries& entries) {
  int found = 0;
  for (const auto& [name, text] : entries)
    if (CControlUI* control = manager.FindControl(name)) {
      control->SetText(text);
      ++found;
    }
  return found;
}
