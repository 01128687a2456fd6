/*
 * Parses brace tags in one left-to-right pass over a State made of font and colour stacks, an
 * underline depth and the current link. Each accepted tag closes the text gathered so far as a
 * run, styled by the state before the tag. A new run then starts from the new state. Link targets
 * are collected in order, and runs refer to them by index.
 */
#include "kit/markup.h"

#include "kit/attribute_values.h"

namespace {

// Fonts and colours are stacks, so a closing tag restores the outer value. Underline is a depth
// count, so in "{u}{u}x{/u}" the "x" stays underlined.
struct State {
  std::vector<int> fonts;
  std::vector<UiColor> colors;
  int underline = 0;
  int link = -1;
};

// Applies the tag between the braces; false when it is no tag (the braces stay as text).
// A link tag sets `link` to its target text; the caller numbers it.
bool ApplyTag(std::wstring_view tag, State& s, std::optional<std::wstring>& link) {
  if (tag == L"u") {
    ++s.underline;
    return true;
  }
  if (tag == L"/u") {
    // Unmatched closing tags are accepted and do nothing, so they vanish from the text.
    if (s.underline > 0) --s.underline;
    return true;
  }
  if (tag == L"/f") {
    if (!s.fonts.empty()) s.fonts.pop_back();
    return true;
  }
  if (tag == L"/c") {
    if (!s.colors.empty()) s.colors.pop_back();
    return true;
  }
  if (tag == L"/a") {
    // Links do not nest: "{/a}" ends whatever link is open.
    s.link = -1;
    return true;
  }
  if (tag == L"a" || tag.starts_with(L"a ")) {
    link = std::wstring(tag.size() > 2 ? tag.substr(2) : std::wstring_view());
    return true;
  }
  if (tag.starts_with(L"f ")) {
    const auto font = kitattr::Int(tag.substr(2));
    // A font tag with a non-number or a negative index is no tag, so the braces stay as text.
    if (!font || *font < 0) return false;
    s.fonts.push_back(*font);
    return true;
  }
  if (tag.starts_with(L"c ")) {
    const auto color = kitattr::Color(tag.substr(2));
    if (!color) return false;
    s.colors.push_back(*color);
    return true;
  }
  return false;
}

}  // namespace

MarkupText ParseMarkup(std::wstring_view text) {
  MarkupText out;
  State s;
  auto style = [&] {
    MarkupRun r;
    if (!s.fonts.empty()) r.font = s.fonts.back();
    if (!s.colors.empty()) r.color = s.colors.back();
    r.underline = s.underline > 0;
    r.link = s.link;
    return r;
  };
  MarkupRun current = style();
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == L'{') {
      const auto close = text.find(L'}', i + 1);
      // A tag never spans another opening brace: "{x {u}" keeps "{x " as text.
      const auto reopen = text.find(L'{', i + 1);
      if (close != std::wstring_view::npos && (reopen == std::wstring_view::npos || reopen > close)) {
        // The tag is applied to a copy, so the live state changes only once ApplyTag accepts the
        // tag.
        State next = s;
        std::optional<std::wstring> link;
        if (ApplyTag(text.substr(i + 1, close - i - 1), next, link)) {
          // Empty runs are not emitted, so tags that sit next to each other make no blank run.
          if (!current.text.empty()) out.runs.push_back(std::move(current));
          if (link) {
            out.links.push_back(std::move(*link));
            // Example: "{a x}go{/a}" adds "x" as links[0], and the run "go" gets link 0.
            next.link = static_cast<int>(out.links.size()) - 1;
          }
          s = std::move(next);
          current = style();
          i = close + 1;
          continue;
        }
      }
    }
    current.text.push_back(text[i]);
    ++i;
  }
  if (!current.text.empty()) out.runs.push_back(std::move(current));
  return out;
}

std::wstring MarkupPlainText(const MarkupText& markup) {
  std::wstring text;
  for (const auto& run : markup.runs) text += run.text;
  return text;
}
