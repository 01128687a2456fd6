/*
 * Turns each kit drawing request into one call on the platform canvas. Rectangles, points, pens
 * and text styles are copied field by field into platform types, and font ids are resolved through
 * the paint manager on every call. Images load through LoadSkinImage before drawing. Markup text
 * is drawn as a list of styled runs, and the canvas reports back where each link landed. Clip
 * pushes and pops go straight to the canvas, so callers must pair them.
 */
#include "kit/canvas_paint_context.h"

#include "kit/image_cache.h"
#include "kit/paint_manager.h"

namespace {

// Both rectangle types hold left, top, right and bottom, so the conversion in each direction is a
// plain edge-for-edge copy with no width or height arithmetic.
platform::Rect ToRect(const UiRect& r) { return {r.left, r.top, r.right, r.bottom}; }
UiRect FromRect(const platform::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
// The layouts give corner ellipses as width and height; the canvas takes one radius.
int Radius(UiSize round) { return std::max(round.cx, round.cy) / 2; }

}  // namespace

// The font is looked up by id in the manager's table on each call and copied into a fresh spec, so
// later changes to the table reach the next draw. What an unknown id yields is up to GetFont.
platform::FontSpec CCanvasPaintContext::Font(int id) const {
  const UiFont& f = m_manager.GetFont(id);
  return {f.face, f.size, f.bold, f.underline, f.italic};
}

void CCanvasPaintContext::FillRect(const UiRect& rc, UiColor color) { m_canvas.FillRect(ToRect(rc), color); }

// The two corner sizes collapse to one radius, e.g. round {8,4} gives max(8,4)/2 = 4.
void CCanvasPaintContext::FillRoundRect(const UiRect& rc, UiSize round, UiColor color) {
  m_canvas.FillRoundRect(ToRect(rc), Radius(round), color);
}

void CCanvasPaintContext::DrawBorder(const UiRect& rc, int width, UiSize round, UiColor color) {
  // A square frame is drawn only when both corner sizes are zero or less. Any positive size gives
  // a rounded frame, e.g. {6,0} gives radius 3.
  if (round.cx > 0 || round.cy > 0) m_canvas.FrameRoundRect(ToRect(rc), Radius(round), color, width);
  else m_canvas.FrameRect(ToRect(rc), color, width);
}

void CCanvasPaintContext::DrawLines(const std::vector<UiPointF>& points, const UiPen& pen) {
  std::vector<platform::PointF> at;
  at.reserve(points.size());
  for (const UiPointF& p : points) at.push_back({p.x, p.y});
  platform::Pen how;
  how.color = pen.color;
  how.width = pen.width;
  // Any cap other than Square or Round becomes Flat, and any join other than Round or Bevel
  // becomes Miter, so unlisted enum values still map to something.
  how.cap = pen.cap == UiLineCap::Square  ? platform::LineCap::Square
            : pen.cap == UiLineCap::Round ? platform::LineCap::Round
                                          : platform::LineCap::Flat;
  how.join = pen.join == UiLineJoin::Round   ? platform::LineJoin::Round
             : pen.join == UiLineJoin::Bevel ? platform::LineJoin::Bevel
                                             : platform::LineJoin::Miter;
  m_canvas.StrokePolyline(at, how);
}

// Returns false and draws nothing when the skin image cannot be loaded, so the caller can tell a
// missing file from a drawn one.
bool CCanvasPaintContext::DrawImage(const UiRect& dest, const kitattr::ImageSpec& attrs) {
  const auto image = LoadSkinImage(attrs.file);
  if (!image) return false;
  platform::ImageDraw how;
  // The source rectangle is set only when the spec gives one; otherwise the canvas default for
  // ImageDraw stays in place.
  if (attrs.source) how.source = ToRect(*attrs.source);
  how.corners = ToRect(attrs.corner);
  how.fade = static_cast<std::uint8_t>(attrs.fade);
  how.hole = attrs.hole;
  m_canvas.DrawImage(*image, ToRect(dest), how);
  return true;
}

void CCanvasPaintContext::DrawText(const UiRect& rc, std::wstring_view text, const UiTextStyle& style) {
  // kNoPrefix is OR'ed into the caller's flags here, in DrawMarkup and in MeasureText alike, so
  // drawing and measuring use the same flag.
  m_canvas.DrawString(text, ToRect(rc), Font(style.font), style.color, style.flags | platform::text::kNoPrefix);
}

// The result has one entry per link in text.links, in link order, and each entry holds the
// rectangles the canvas reported for that link. A link that wraps over several lines can get
// several rectangles, and a link that was not drawn gets an empty list.
std::vector<std::vector<UiRect>> CCanvasPaintContext::DrawMarkup(const UiRect& rc, const MarkupText& text,
                                                                 const UiTextStyle& style) {
  std::vector<platform::TextRun> runs;
  runs.reserve(text.runs.size());
  for (const MarkupRun& r : text.runs) {
    platform::TextRun run;
    run.text = r.text;
    run.font = Font(r.font.value_or(style.font));
    // Negative link ids mean "no link", so a run with no link is never underlined through the
    // hover test, even when hoverLink is also negative.
    run.font.underline = run.font.underline || r.underline || (r.link >= 0 && r.link == style.hoverLink);
    // Colour precedence: the run's own colour, then the hover or plain link colour, then the style
    // colour. For example, a run with link 2, hoverLink 2 and no colour of its own gets
    // linkHoverColor.
    run.color = r.color ? *r.color
                : r.link >= 0 ? (r.link == style.hoverLink ? style.linkHoverColor : style.linkColor)
                              : style.color;
    run.link = r.link;
    runs.push_back(std::move(run));
  }
  std::vector<platform::LinkArea> areas;
  m_canvas.DrawRuns(runs, ToRect(rc), style.flags | platform::text::kNoPrefix, &areas);
  std::vector<std::vector<UiRect>> links(text.links.size());
  // Areas with a negative link or an index past text.links are dropped rather than growing the
  // result.
  for (const auto& area : areas)
    if (area.link >= 0 && static_cast<std::size_t>(area.link) < links.size())
      links[static_cast<std::size_t>(area.link)].push_back(FromRect(area.rect));
  return links;
}

UiSize CCanvasPaintContext::MeasureText(std::wstring_view text, int font, int width) {
  // A positive width measures word-wrapped text within that width. A width of zero or less
  // measures the text as one line, and that width is still passed to the canvas.
  const unsigned flags = (width > 0 ? platform::text::kWordBreak : platform::text::kSingleLine) | platform::text::kNoPrefix;
  const platform::Size size = m_canvas.MeasureString(text, Font(font), flags, width);
  return {size.cx, size.cy};
}

// Clipping nests on the canvas, so every PushClip needs a matching PopClip in the same paint pass.
void CCanvasPaintContext::PushClip(const UiRect& rc) { m_canvas.PushClip(ToRect(rc)); }
void CCanvasPaintContext::PopClip() { m_canvas.PopClip(); }
