// The inline markup of skin texts: {f n} font, {c #RRGGBB} colour, {a} link, {u} underline, each
// closed by {/f}, {/c}, {/a}, {/u}. A brace that opens no valid tag is plain text.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui_types.h"

struct MarkupRun {
  std::wstring text;
  std::optional<int> font;  // unset: the control's font
  std::optional<UiColor> color;
  bool underline = false;
  int link = -1;  // index of the link the run belongs to, or -1
  bool operator==(const MarkupRun&) const = default;
};

struct MarkupText {
  std::vector<MarkupRun> runs;
  // What follows "a" in each link tag ("{a https://...}"), empty for a bare {a}; by link index.
  std::vector<std::wstring> links;
};

MarkupText ParseMarkup(std::wstring_view text);
// The text without its tags.
std::wstring MarkupPlainText(const MarkupText& markup);
