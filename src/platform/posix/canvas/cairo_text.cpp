/*
 * Builds pango layouts from styled text runs, then draws, measures or inspects them on a cairo
 * context. Every public call goes through MakeLayout. It joins the runs into one UTF-8 string with
 * byte-ranged attributes, picks wrapping, ellipsis and alignment from the flags, and records the
 * byte range of each link. Font descriptions are cached per font spec and dropped whenever the
 * text language changes, because the family list depends on the language. FollowLanguage runs
 * before each layout or metrics query so the cache and the context language stay in step.
 */
#include "platform/posix/canvas/cairo_text.h"

#include <algorithm>

#include "platform/posix/canvas/font_faces.h"
#include "platform/posix/canvas/font_map.h"
#include "platform/text.h"

namespace platform {

// One built layout. Moving it hands the pango layout over and nulls the source, so only one
// destructor unrefs it.
struct CairoText::Layout {
  PangoLayout* layout = nullptr;
  std::vector<std::pair<int, std::pair<int, int>>> links;  // link id, byte range
  bool ownAlignment = false;  // no width given: the caller places the lines
  // Set only together with ownAlignment: true when pango resolved the first line as right-to-left.
  bool rtl = false;
  Layout() = default;
  Layout(Layout&& o) noexcept
      : layout(o.layout), links(std::move(o.links)), ownAlignment(o.ownAlignment), rtl(o.rtl) {
    o.layout = nullptr;
  }
  ~Layout() {
    if (layout) g_object_unref(layout);
  }
};

namespace {

constexpr int kMaxSize = 1000;  // pixels; a font table entry beyond this is a typo

// Scales an 8-bit channel to pango's 16-bit range, so 0xFF gives 65535 and 0x80 gives 32896.
// Callers pass shifts 16, 8, 0 and 24 for red, green, blue and alpha.
guint16 Channel(Color c, int shift) { return static_cast<guint16>(((c >> shift) & 0xFF) * 257); }

// Cache key for descriptions. The 0x1f separator keeps face and size apart, so "Arial" at 12 bold
// gives "Arial", separator, "12b". Underline is left out because it is applied as its own
// attribute, not through the description.
std::wstring FontKey(const FontSpec& f) {
  return f.face + L'\x1f' + std::to_wstring(f.size) + (f.bold ? L"b" : L"") + (f.italic ? L"i" : L"");
}

}  // namespace

CairoText::CairoText() : m_context(pango_font_map_create_context(SharedFontMap())) {
  cairo_font_options_t* options = cairo_font_options_create();
  // Fixed options, not the desktop's: the same input gives the same pixels everywhere.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  pango_cairo_context_set_font_options(m_context, options);
  cairo_font_options_destroy(options);
  FollowLanguage();
}

CairoText::~CairoText() {
  for (auto& [key, desc] : m_fonts) pango_font_description_free(desc);
  g_object_unref(m_context);
}

// Re-reads the current text language. When it changed, this sets the context language and frees
// every cached description, because FamilyListFor picks the CJK variant and the script order by
// language.
void CairoText::FollowLanguage() {
  std::string lang = CurrentTextLanguage();
  if (lang == m_language) return;
  m_language = lang;
  pango_context_set_language(m_context, pango_language_from_string(lang.c_str()));
  for (auto& [key, desc] : m_fonts) pango_font_description_free(desc);
  m_fonts.clear();
}

// The returned description is owned by the cache and stays valid until FollowLanguage drops the
// cache or the object is destroyed.
const PangoFontDescription* CairoText::Font(const FontSpec& f) {
  std::wstring key = FontKey(f);
  auto it = m_fonts.find(key);
  if (it != m_fonts.end()) return it->second;
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, FamilyListFor(f.face, m_language).c_str());
  // Sizes are absolute pixels clamped to 1..kMaxSize, so 0 becomes 1 and 5000 becomes 1000.
  pango_font_description_set_absolute_size(desc, std::clamp(f.size, 1, kMaxSize) * PANGO_SCALE);
  pango_font_description_set_weight(desc, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  m_fonts.emplace(std::move(key), desc);
  return desc;
}

CairoText::Layout CairoText::MakeLayout(const std::vector<TextRun>& runs, unsigned flags, int width,
                                        int height) {
  FollowLanguage();
  Layout out;
  std::string utf8;
  PangoAttrList* attrs = pango_attr_list_new();
  for (const TextRun& run : runs) {
    // Attribute ranges are byte offsets into the UTF-8 text, so each run's range is taken from the
    // string length before and after its converted text is appended.
    const guint start = static_cast<guint>(utf8.size());
    utf8 += WideToUtf8(run.text);
    const guint end = static_cast<guint>(utf8.size());
    // An empty run gets no attributes and no link entry.
    if (start == end) continue;
    auto add = [&](PangoAttribute* a) {
      a->start_index = start;
      a->end_index = end;
      pango_attr_list_insert(attrs, a);
    };
    add(pango_attr_font_desc_new(Font(run.font)));
    add(pango_attr_foreground_new(Channel(run.color, 16), Channel(run.color, 8), Channel(run.color, 0)));
    add(pango_attr_foreground_alpha_new(Channel(run.color, 24)));
    if (run.font.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (run.link >= 0) out.links.push_back({run.link, {static_cast<int>(start), static_cast<int>(end)}});
  }
  // Replacing newline bytes with blanks keeps the string length, and these bytes never occur
  // inside a multibyte UTF-8 sequence, so attribute and link offsets stay valid.
  if (flags & text::kSingleLine)
    std::replace_if(utf8.begin(), utf8.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');

  const bool rtlReading = flags & text::kRtlReading;
  // The base direction is set on the shared context before the layout is created from it. With
  // right-to-left reading, auto direction is turned off so every paragraph stays right-to-left.
  pango_context_set_base_dir(m_context, rtlReading ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  out.layout = pango_layout_new(m_context);
  pango_layout_set_auto_dir(out.layout, !rtlReading);
  // The first run's font is the default for any text that no attribute covers.
  if (!runs.empty()) pango_layout_set_font_description(out.layout, Font(runs.front().font));
  pango_layout_set_text(out.layout, utf8.data(), static_cast<int>(utf8.size()));
  pango_layout_set_attributes(out.layout, attrs);
  pango_attr_list_unref(attrs);

  // Lines align within the width, or with no width within the widest line. With auto direction
  // pango mirrors left and right for right-to-left paragraphs.
  PangoAlignment align = PANGO_ALIGN_LEFT;
  if (flags & text::kCenter) align = PANGO_ALIGN_CENTER;
  else if (flags & text::kRight) align = PANGO_ALIGN_RIGHT;
  pango_layout_set_alignment(out.layout, align);
  const bool wrap = (flags & text::kWordBreak) && !(flags & text::kSingleLine);
  const bool ellipsis = flags & text::kEndEllipsis;
  // A width is applied only when the text may wrap or be ellipsized. Otherwise the layout is as
  // wide as its widest line, and Draw positions it itself.
  if (width > 0 && (wrap || ellipsis)) {
    pango_layout_set_width(out.layout, width * PANGO_SCALE);
    pango_layout_set_wrap(out.layout, PANGO_WRAP_WORD_CHAR);
    if (ellipsis) {
      pango_layout_set_ellipsize(out.layout, PANGO_ELLIPSIZE_END);
      // Wrapped text keeps the lines that fit and cuts the last one; otherwise one line each.
      if (wrap && height > 0) pango_layout_set_height(out.layout, height * PANGO_SCALE);
    }
  } else {
    out.ownAlignment = true;
    PangoLayoutLine* first = pango_layout_get_line_readonly(out.layout, 0);
    // Draw uses the first line's resolved direction to decide which edge the line starts from.
    out.rtl = first && first->resolved_dir == PANGO_DIRECTION_RTL;
  }
  return out;
}

void CairoText::Draw(cairo_t* cr, const std::vector<TextRun>& runs, const Rect& r, unsigned flags,
                     std::vector<LinkArea>* links) {
  if (links) links->clear();
  Layout l = MakeLayout(runs, flags, r.Width(), r.Height());
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(l.layout, &ink, &logical);

  int x = r.left;
  if (l.ownAlignment) {
    // Start of the line is the right edge for a right-to-left paragraph.
    unsigned h = flags & (text::kCenter | text::kRight);
    // For a right-to-left paragraph the left and right choices swap, while centring stays as it
    // is.
    if (l.rtl && h != text::kCenter) h = (h == text::kRight) ? text::kLeft : text::kRight;
    // Example: r.left 10, width 100 and logical width 40, centred, gives x 40. Subtracting
    // logical.x then places the logical box, rather than the layout origin, at that position.
    if (h == text::kCenter) x = r.left + (r.Width() - logical.width) / 2;
    else if (h == text::kRight) x = r.right - logical.width;
    x -= logical.x;
  }
  int y = r.top;
  // Vertical placement applies in both alignment modes. Bottom takes precedence over vertical
  // centring.
  if (flags & text::kBottom) y = r.bottom - logical.height;
  else if (flags & text::kVCenter) y = r.top + (r.Height() - logical.height) / 2;

  cairo_save(cr);
  // The clip is set between save and restore, so it never outlives this call.
  if (!(flags & text::kNoClip)) {
    cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
    cairo_clip(cr);
  }
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, l.layout);
  cairo_restore(cr);

  if (!links) return;
  // Each link is checked against every line, since a link can wrap onto several lines and
  // bidirectional text can split it into several x ranges on one line.
  for (const auto& [id, range] : l.links) {
    PangoLayoutIter* it = pango_layout_get_iter(l.layout);
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
      // Lines whose byte span does not overlap the link's range are skipped.
      if (line->start_index >= range.second || line->start_index + line->length <= range.first) continue;
      PangoRectangle lineRect;
      pango_layout_iter_get_line_extents(it, nullptr, &lineRect);
      int* ranges = nullptr;
      int n = 0;
      pango_layout_line_get_x_ranges(line, range.first, range.second, &ranges, &n);
      for (int i = 0; i < n; ++i) {
        // The x ranges and line extents are in pango units. Flooring the start and ceiling the end
        // makes each box cover every pixel it partly touches, and x and y shift the box to where
        // the layout was drawn.
        Rect box{x + PANGO_PIXELS_FLOOR(ranges[2 * i]), y + PANGO_PIXELS_FLOOR(lineRect.y),
                 x + PANGO_PIXELS_CEIL(ranges[2 * i + 1]),
                 y + PANGO_PIXELS_CEIL(lineRect.y + lineRect.height)};
        if (!box.IsEmpty()) links->push_back({id, box});
      }
      g_free(ranges);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
  }
}

Size CairoText::Measure(const std::vector<TextRun>& runs, unsigned flags, int maxWidth) {
  // A height of 0 leaves the layout unlimited in height, so wrapped text reports its full height.
  Layout l = MakeLayout(runs, flags, maxWidth, 0);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(l.layout, nullptr, &logical);
  return {logical.width, logical.height};
}

int CairoText::MissingGlyphs(const std::vector<TextRun>& runs) {
  // With no flags and no width, the text is laid out unwrapped, only to count its unknown glyphs.
  Layout l = MakeLayout(runs, 0, 0, 0);
  return pango_layout_get_unknown_glyphs_count(l.layout);
}

FontMetrics CairoText::Metrics(const FontSpec& f) {
  FollowLanguage();
  PangoFontMetrics* m = pango_context_get_metrics(m_context, Font(f), pango_context_get_language(m_context));
  FontMetrics out;
  // The metrics are rounded up to whole pixels.
  out.ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
  out.descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
  out.lineHeight = PANGO_PIXELS_CEIL(pango_font_metrics_get_height(m));
  // When the font reports no line height, ascent plus descent is used instead.
  if (out.lineHeight <= 0) out.lineHeight = out.ascent + out.descent;
  pango_font_metrics_unref(m);
  return out;
}

}  // namespace platform
