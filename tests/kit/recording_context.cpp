/*
 * Records each markup draw as one call holding its plain text and colour, and returns for every
 * link of the text the rectangles its runs cover on the single fixed-width line. Find then filters
 * the recorded calls by kind and, optionally, by detail.
 */
#include "recording_context.h"

namespace kittest {

std::vector<std::vector<UiRect>> RecordingContext::DrawMarkup(const UiRect& rc, const MarkupText& text,
                                                              const UiTextStyle& style) {
  calls.push_back({"markup", rc, MarkupPlainText(text), style.color});
  std::vector<std::vector<UiRect>> links(text.links.size());
  int x = rc.left;
  for (const MarkupRun& run : text.runs) {
    const int w = static_cast<int>(run.text.size()) * kCharWidth;
    // A run of link 1 with text "terms" starting at x = left + 21 gives {left + 21, top, left +
    // 56, top + 14}. A link split over several runs gets one rectangle per run, and runs with a
    // negative link only move x on.
    if (run.link >= 0) links[static_cast<std::size_t>(run.link)].push_back({x, rc.top, x + w, rc.top + kLineHeight});
    x += w;
  }
  return links;
}

std::vector<RecordingContext::Call> RecordingContext::Find(const std::string& what, const std::wstring& detail) const {
  std::vector<Call> found;
  for (const Call& c : calls)
    if (c.what == what && (detail.empty() || c.detail == detail)) found.push_back(c);
  return found;
}

}  // namespace kittest
