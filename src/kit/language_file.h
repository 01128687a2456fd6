// The skin's language files: a layout whose groups "install_page" and "message_page" hold one
// Label per text, named by the control (or message) the text belongs to.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CPaintManagerUI;

struct LanguageTexts {
  using Entries = std::vector<std::pair<std::wstring, std::wstring>>;  // name, text; file order
  std::optional<Entries> installPage;  // unset when the file has no such group
  std::optional<Entries> messagePage;
};

// Nothing when the file is missing or yields no control tree.
std::optional<LanguageTexts> LoadLanguageFile(std::wstring_view fileName);
std::optional<LanguageTexts> ParseLanguageFile(std::string_view xml);
// The text of `name` in the entries, or nothing.
std::optional<std::wstring> FindLanguageText(const LanguageTexts::Entries& entries, std::wstring_view name);
// Sets each named control's text; returns how many controls were found.
int ApplyLanguageTexts(CPaintManagerUI& manager, const LanguageTexts::Entries& entries);
