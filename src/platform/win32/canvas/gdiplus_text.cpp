/*
 * Lays out and draws text for the GDI+ canvas. A single run without a link goes straight to GDI+'s
 * DrawString and MeasureString, with a format built from the canvas flags. Several runs, or a
 * linked one, are split into pieces (words with their trailing spaces, single characters of
 * scripts without spaces, and hard line breaks), measured, packed into lines with optional word
 * wrap and an ellipsis cut, then drawn piece by piece on each line's shared baseline.
 * Right-to-left paragraphs mirror the alignment and place pieces from the right, and drawing can
 * report a rectangle for each linked stretch of text.
 */
#include "platform/win32/canvas/gdiplus_text.h"

#include <algorithm>
#include <cmath>

namespace platform {

// One unit of layout: a word with the spaces after it, a single character of a script written
// without spaces, or an empty piece whose breakAfter marks a hard line break.
struct GdiplusText::Piece {
  std::wstring text;
  std::size_t run = 0;
  float width = 0;     // with trailing spaces
  float inkWidth = 0;  // without them
  bool breakAfter = false;
};

// Holds indexes into the layout's pieces; ascent and descent are the largest of the line's fonts,
// so all its pieces share one baseline.
struct GdiplusText::Line {
  std::vector<std::size_t> pieces;
  float width = 0, ascent = 0, descent = 0, height = 0;
  float InkWidth(const std::vector<Piece>& all) const {
    return pieces.empty() ? 0 : width - (all[pieces.back()].width - all[pieces.back()].inkWidth);
  }
};

struct GdiplusText::Layout {
  std::vector<Piece> pieces;
  std::vector<Line> lines;
  bool rtl = false;
  float Height() const {
    float h = 0;
    for (const Line& l : lines) h += l.height;
    return h;
  }
};

namespace {

// A layout box side so large that measured text never reaches it, used when there is no width
// limit.
constexpr float kUnbounded = 1e6f;

bool IsRtl(wchar_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Base direction from the first strong character, as the Unicode paragraph rule picks it.
bool StartsRightToLeft(const std::vector<TextRun>& runs) {
  for (const TextRun& run : runs)
    for (wchar_t c : run.text) {
      if (IsRtl(c)) return true;
      // Latin letters, other characters from 0x00C0 below the right-to-left blocks, and everything
      // from 0x0900 up end the search as left to right; ASCII digits, spaces and punctuation are
      // skipped.
      if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= 0x00C0 && c < 0x0590) || c >= 0x0900)
        return false;
    }
  return false;
}

// Scripts written without spaces may break after any character.
bool BreaksAfter(wchar_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

// Line breaks become spaces, so words on either side stay apart on the single line.
std::wstring OneLine(std::wstring_view s) {
  std::wstring out(s);
  std::replace_if(out.begin(), out.end(), [](wchar_t c) { return c == L'\n' || c == L'\r'; }, L' ');
  return out;
}

// A typographic format: no padding round the text, so measured pieces abut exactly.
void Setup(Gdiplus::StringFormat& fmt, unsigned flags, bool rtl) {
  // Wrapping needs the word-break flag and no single-line flag.
  const bool wrap = (flags & text::kWordBreak) && !(flags & text::kSingleLine);
  const bool ellipsis = flags & text::kEndEllipsis;
  int f = Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
  if (!wrap) f |= Gdiplus::StringFormatFlagsNoWrap;
  if (flags & text::kNoClip) f |= Gdiplus::StringFormatFlagsNoClip;
  if (rtl) f |= Gdiplus::StringFormatFlagsDirectionRightToLeft;
  if (wrap && ellipsis) f |= Gdiplus::StringFormatFlagsLineLimit;  // whole lines only, the last one cut
  fmt.SetFormatFlags(f);
  fmt.SetTrimming(ellipsis ? Gdiplus::StringTrimmingEllipsisCharacter : Gdiplus::StringTrimmingNone);
  fmt.SetHotkeyPrefix(Gdiplus::HotkeyPrefixNone);
  // Left and right follow the paragraph's direction, as on Linux: with a right-to-left base GDI+'s
  // near edge is the right one.
  const unsigned h = flags & (text::kCenter | text::kRight);
  fmt.SetAlignment(h == text::kCenter  ? Gdiplus::StringAlignmentCenter
                   : h == text::kRight ? Gdiplus::StringAlignmentFar
                                       : Gdiplus::StringAlignmentNear);
  fmt.SetLineAlignment((flags & text::kBottom)    ? Gdiplus::StringAlignmentFar
                       : (flags & text::kVCenter) ? Gdiplus::StringAlignmentCenter
                                                  : Gdiplus::StringAlignmentNear);
}

Gdiplus::StringFormat Typographic() {
  const Gdiplus::StringFormat* base = Gdiplus::StringFormat::GenericTypographic();
  // The shared generic typographic format is copied so its flags can be changed; a default format
  // stands in if GDI+ returns none.
  return base ? Gdiplus::StringFormat(base) : Gdiplus::StringFormat();
}

float Width(Gdiplus::Graphics& g, const std::wstring& s, const Gdiplus::Font* font) {
  if (s.empty() || !font) return 0;
  Gdiplus::StringFormat fmt = Typographic();
  // Flags are replaced outright: no wrapping, and trailing spaces count, so "ab " measures wider
  // than "ab".
  fmt.SetFormatFlags(Gdiplus::StringFormatFlagsMeasureTrailingSpaces | Gdiplus::StringFormatFlagsNoWrap);
  Gdiplus::RectF box;
  g.MeasureString(s.c_str(), static_cast<INT>(s.size()), font, Gdiplus::RectF(0, 0, kUnbounded, kUnbounded), &fmt,
                  &box);
  return box.Width;
}

}  // namespace

void GdiplusText::DrawParagraph(Gdiplus::Graphics& g, const TextRun& run, const Rect& r, unsigned flags) {
  const Gdiplus::Font* font = m_fonts.Font(run.font);
  if (!font || run.text.empty()) return;
  const std::wstring s = (flags & text::kSingleLine) ? OneLine(run.text) : run.text;
  Gdiplus::StringFormat fmt = Typographic();
  // The paragraph is right to left when the flag asks for it or its first strong character is
  // right to left.
  Setup(fmt, flags, (flags & text::kRtlReading) || StartsRightToLeft({run}));
  Gdiplus::RectF box(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.Width()),
                     static_cast<float>(r.Height()));
  const bool wrap = (flags & text::kWordBreak) && !(flags & text::kSingleLine);
  if ((flags & text::kNoClip) && !wrap) {
    // A line may run past the rectangle: widen the layout box round its alignment (GDI+ may
    // otherwise stop at its edge).
    const float extra = std::max(Width(g, s, font) - box.Width, 0.0f);
    const unsigned h = flags & (text::kCenter | text::kRight);
    // Text 120 wide in a 100-wide centred box gives extra 20: the box moves 10 left and widens to
    // 120, so the text overflows equally on both sides.
    box.X -= h == text::kCenter ? extra / 2 : h == text::kRight ? extra : 0;
    box.Width += extra;
  }
  Gdiplus::SolidBrush brush{Gdiplus::Color(run.color)};
  g.DrawString(s.c_str(), static_cast<INT>(s.size()), font, box, &fmt, &brush);
}

Size GdiplusText::MeasureParagraph(Gdiplus::Graphics& g, const TextRun& run, unsigned flags, int maxWidth) {
  const Gdiplus::Font* font = m_fonts.Font(run.font);
  if (!font) return {};
  const std::wstring s = (flags & text::kSingleLine) ? OneLine(run.text) : run.text;
  // Empty text measures zero wide but one line tall, so an empty label keeps its row.
  if (s.empty()) return {0, static_cast<int>(std::ceil(m_fonts.CellOf(run.font).lineSpacing))};
  Gdiplus::StringFormat fmt = Typographic();
  // Measuring places nothing: the size is the same whatever the alignment.
  Setup(fmt, flags & ~(text::kCenter | text::kRight | text::kVCenter | text::kBottom | text::kEndEllipsis),
        (flags & text::kRtlReading) || StartsRightToLeft({run}));
  Gdiplus::RectF box;
  g.MeasureString(s.c_str(), static_cast<INT>(s.size()), font,
                  Gdiplus::RectF(0, 0, maxWidth > 0 ? static_cast<float>(maxWidth) : kUnbounded, kUnbounded), &fmt,
                  &box);
  // Both sides are rounded up, so the reported size never falls short of the measured box.
  return {static_cast<int>(std::ceil(box.Width)), static_cast<int>(std::ceil(box.Height))};
}

void GdiplusText::MeasurePiece(Gdiplus::Graphics& g, const TextRun& run, Piece& p) {
  const Gdiplus::Font* font = m_fonts.Font(run.font);
  p.width = Width(g, p.text, font);
  const std::size_t end = p.text.find_last_not_of(L' ');
  // "ab  " has its ink measured on "ab"; an all-space piece has ink 0; a piece without trailing
  // spaces reuses its width without a second measurement.
  p.inkWidth = end == std::wstring::npos ? 0 : (end + 1 == p.text.size() ? p.width : Width(g, p.text.substr(0, end + 1), font));
}

GdiplusText::Layout GdiplusText::LayOut(Gdiplus::Graphics& g, const std::vector<TextRun>& runs, unsigned flags,
                                        int maxWidth, int maxHeight) {
  Layout l;
  l.rtl = (flags & text::kRtlReading) || StartsRightToLeft(runs);
  const bool singleLine = flags & text::kSingleLine;
  // Wrapping also needs a positive width limit; without one, lines end only at hard breaks.
  const bool wrap = (flags & text::kWordBreak) && !singleLine && maxWidth > 0;
  // Words with their trailing spaces; hard line breaks end a piece.
  for (std::size_t i = 0; i < runs.size(); ++i) {
    Piece cur;
    cur.run = i;
    // A hard break pushes a piece even when it is empty, carrying breakAfter; an empty piece at a
    // soft break is dropped.
    auto flush = [&](bool hardBreak) {
      if (!cur.text.empty() || hardBreak) {
        cur.breakAfter = hardBreak;
        l.pieces.push_back(cur);
      }
      cur.text.clear();
    };
    for (wchar_t c : runs[i].text) {
      if (c == L'\r' || c == L'\n') {
        // In single-line mode CR and LF count as spaces; otherwise CR is dropped and LF ends the
        // piece, so CRLF makes one break.
        if (singleLine) c = L' ';
        else {
          if (c == L'\n') flush(true);
          continue;
        }
      }
      // "ab cd" becomes "ab " and "cd": a non-space after a space starts a new piece, so each
      // piece keeps its trailing spaces.
      if (c != L' ' && !cur.text.empty() && cur.text.back() == L' ') flush(false);
      cur.text += c;
      // Each character of a script written without spaces is its own piece, so a line may break
      // after any of them.
      if (BreaksAfter(c)) flush(false);
    }
    // The end of each run flushes, so a piece never spans two runs, even in the middle of a word.
    flush(false);
  }
  // Each piece is measured with its own run's font.
  for (Piece& p : l.pieces) MeasurePiece(g, runs[p.run], p);

  // A new line starts with the metrics of the run that continues it, so an empty line after a hard
  // break still has that font's height.
  auto newLine = [&](std::size_t run) {
    Line line;
    if (run < runs.size()) {
      GdiplusFonts::Cell c = m_fonts.CellOf(runs[run].font);
      line.ascent = c.ascent;
      line.descent = c.descent;
      line.height = c.lineSpacing;
    }
    l.lines.push_back(line);
  };
  // The first line always exists, even with no pieces.
  newLine(0);
  for (std::size_t i = 0; i < l.pieces.size(); ++i) {
    const Piece& p = l.pieces[i];
    // Line width includes trailing spaces but the incoming piece counts by ink: at width 80 with
    // limit 100, a piece with ink 30 starts a new line, since 110 exceeds 100; a lone piece is
    // never moved off an empty line.
    if (wrap && !l.lines.back().pieces.empty() && l.lines.back().width + p.inkWidth > maxWidth) newLine(p.run);
    Line& line = l.lines.back();
    GdiplusFonts::Cell c = m_fonts.CellOf(runs[p.run].font);
    line.pieces.push_back(i);
    line.width += p.width;
    line.ascent = std::max(line.ascent, c.ascent);
    line.descent = std::max(line.descent, c.descent);
    // Height is at least the largest line spacing and the combined tallest ascent and descent,
    // which may come from different fonts.
    line.height = std::max({line.height, c.lineSpacing, line.ascent + line.descent});
    if (p.breakAfter) newLine(p.run);
  }
  // The ellipsis cut needs a width limit; Measure passes no height, so there every line is kept.
  if ((flags & text::kEndEllipsis) && maxWidth > 0) CutWithEllipsis(g, runs, l, maxWidth, maxHeight);
  return l;
}

// Keeps the lines that fit the height (at least one) and ends the last kept line with "…" when
// anything was left out or it is too wide.
void GdiplusText::CutWithEllipsis(Gdiplus::Graphics& g, const std::vector<TextRun>& runs, Layout& l, int maxWidth,
                                  int maxHeight) {
  // The first line is kept even if too tall; with line heights of 20 and a limit of 50, two lines
  // are kept, since a third would reach 60.
  std::size_t keep = 1;
  float height = l.lines[0].height;
  while (maxHeight > 0 && keep < l.lines.size() && height + l.lines[keep].height <= maxHeight)
    height += l.lines[keep++].height;
  if (maxHeight <= 0) keep = l.lines.size();
  Line& last = l.lines[keep - 1];
  // Dropping only a trailing empty line left by a final break does not count as cutting text.
  const bool cut = keep < l.lines.size() && !(keep == l.lines.size() - 1 && l.lines.back().pieces.empty());
  if (!cut && last.InkWidth(l.pieces) <= maxWidth) {
    l.lines.resize(keep);
    return;
  }
  l.lines.resize(keep);
  Piece dots;
  dots.text = L"\u2026";
  // The ellipsis takes the font and colour of the last kept piece's run, or of the first run on an
  // empty line.
  dots.run = last.pieces.empty() ? 0 : l.pieces[last.pieces.back()].run;
  if (dots.run >= runs.size()) return;
  MeasurePiece(g, runs[dots.run], dots);
  // The last piece is shortened one character at a time, and one-character pieces are dropped,
  // until the ink plus the ellipsis fits or the line is empty.
  while (!last.pieces.empty() && last.InkWidth(l.pieces) + dots.width > maxWidth) {
    Piece& p = l.pieces[last.pieces.back()];
    last.width -= p.width;
    if (p.text.size() <= 1) {
      last.pieces.pop_back();
      continue;
    }
    p.text.pop_back();
    MeasurePiece(g, runs[p.run], p);
    p.width = p.inkWidth;  // the ellipsis follows at once
    last.width += p.width;
  }
  // Appending the ellipsis as a new piece leaves the indexes of the existing pieces unchanged.
  l.pieces.push_back(dots);
  last.pieces.push_back(l.pieces.size() - 1);
  last.width += dots.width;
}

void GdiplusText::Draw(Gdiplus::Graphics& g, const std::vector<TextRun>& runs, const Rect& r, unsigned flags,
                       std::vector<LinkArea>* links) {
  // Links are cleared before anything else, so a caller never keeps areas from an earlier draw.
  if (links) links->clear();
  if (runs.empty()) return;
  const bool clip = !(flags & text::kNoClip);
  // The state is saved before the clip and restored on both return paths.
  Gdiplus::GraphicsState saved = g.Save();
  if (clip) g.IntersectClip(Gdiplus::Rect(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0)));
  // A single unlinked run needs no piece layout, so GDI+ lays it out as one paragraph.
  if (runs.size() == 1 && runs[0].link < 0) {
    DrawParagraph(g, runs[0], r, flags);
    g.Restore(saved);
    return;
  }
  Layout l = LayOut(g, runs, flags, r.Width(), r.Height());
  float y = static_cast<float>(r.top);
  // Vertical alignment uses the total line height; text taller than r starts above r.top when
  // bottom- or centre-aligned.
  if (flags & text::kBottom) y = r.bottom - l.Height();
  else if (flags & text::kVCenter) y = r.top + (r.Height() - l.Height()) / 2;
  unsigned h = flags & (text::kCenter | text::kRight);
  // In a right-to-left paragraph left and right alignment swap while centring stays, matching the
  // paragraph path.
  if (l.rtl && h != text::kCenter) h = (h == text::kRight) ? text::kLeft : text::kRight;
  Gdiplus::StringFormat fmt = Typographic();
  fmt.SetFormatFlags(Gdiplus::StringFormatFlagsMeasureTrailingSpaces | Gdiplus::StringFormatFlagsNoWrap |
                     Gdiplus::StringFormatFlagsNoClip |
                     (l.rtl ? Gdiplus::StringFormatFlagsDirectionRightToLeft : 0));
  for (const Line& line : l.lines) {
    const float ink = line.InkWidth(l.pieces);
    // With neither centre nor right, x is r.left.
    float x = h == text::kCenter ? r.left + (r.Width() - ink) / 2 : h == text::kRight ? r.right - ink : r.left;
    // Right to left: the first piece is the rightmost, its trailing space on its left.
    float cursor = l.rtl ? x + ink : x;
    for (std::size_t index : line.pieces) {
      const Piece& p = l.pieces[index];
      const TextRun& run = runs[p.run];
      // With x 10 and ink 50 the cursor starts at 60; a first piece 30 wide with ink 25 is drawn
      // from 35, and the cursor moves to 30, leaving its space on the left.
      const float left = l.rtl ? cursor - p.inkWidth : cursor;
      cursor = l.rtl ? cursor - p.width : cursor + p.width;
      const Gdiplus::Font* font = m_fonts.Font(run.font);
      if (!font || p.text.empty()) continue;
      // Each piece is lowered by the line's ascent minus its own font's ascent, so mixed sizes
      // share the line's baseline.
      const float top = y + line.ascent - m_fonts.CellOf(run.font).ascent;
      Gdiplus::SolidBrush brush{Gdiplus::Color(run.color)};
      g.DrawString(p.text.c_str(), static_cast<INT>(p.text.size()), font,
                   Gdiplus::RectF(left, top, std::max(p.width, p.inkWidth) + 1, line.height), &fmt, &brush);
      if (!links || run.link < 0) continue;
      Rect box{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(y)),
               static_cast<int>(std::ceil(left + p.inkWidth)), static_cast<int>(std::ceil(y + line.height))};
      // Consecutive pieces of the same link on the same row merge into one rectangle; min and max
      // cover either drawing direction.
      if (!links->empty() && links->back().link == run.link && links->back().rect.top == box.top) {
        Rect& prev = links->back().rect;
        prev = {std::min(prev.left, box.left), prev.top, std::max(prev.right, box.right), prev.bottom};
      } else if (!box.IsEmpty()) {
        links->push_back({run.link, box});
      }
    }
    y += line.height;
  }
  g.Restore(saved);
}

Size GdiplusText::Measure(Gdiplus::Graphics& g, const std::vector<TextRun>& runs, unsigned flags, int maxWidth) {
  if (runs.empty()) return {};
  // Measuring takes the same two paths as drawing, so both agree on the size.
  if (runs.size() == 1 && runs[0].link < 0) return MeasureParagraph(g, runs[0], flags, maxWidth);
  Layout l = LayOut(g, runs, flags, maxWidth, 0);
  float width = 0;
  // The width is the widest line's ink, without trailing spaces; the height sums every line.
  for (const Line& line : l.lines) width = std::max(width, line.InkWidth(l.pieces));
  return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(l.Height()))};
}

FontMetrics GdiplusText::Metrics(const FontSpec& f) {
  GdiplusFonts::Cell c = m_fonts.CellOf(f);
  FontMetrics m{static_cast<int>(std::ceil(c.ascent)), static_cast<int>(std::ceil(c.descent)),
                static_cast<int>(std::ceil(c.lineSpacing))};
  // When the rounded line spacing is zero or less, ascent plus descent stands in.
  if (m.lineHeight <= 0) m.lineHeight = m.ascent + m.descent;
  return m;
}

}  // namespace platform
