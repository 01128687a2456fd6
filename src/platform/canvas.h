// Drawing: one small canvas interface with a back end per system, images and the fonts it draws with.
// A canvas belongs to the thread that made it; images are immutable values any thread may read.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Point {
  int x = 0, y = 0;
};

struct Size {
  int cx = 0, cy = 0;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

// 0xAARRGGBB, straight (not premultiplied) alpha, as the skin writes colours.
using Color = std::uint32_t;

// A point between pixels: (x, y) is the centre of pixel (x, y).
struct PointF {
  double x = 0, y = 0;
};

enum class LineCap { Flat, Square, Round };
enum class LineJoin { Miter, Round, Bevel };

// How a line is stroked.
struct Pen {
  Color color = 0xFF000000;
  double width = 1.0;
  LineCap cap = LineCap::Flat;
  LineJoin join = LineJoin::Miter;  // a mitre too long for its corner is clipped
};

// Decoded pixels: premultiplied ARGB in native 32-bit words, rows top first, no padding.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// PNG, JPEG or BMP bytes to an image; nothing when the bytes are not a picture this system can read.
std::optional<Image> DecodeImage(std::string_view bytes);
// Writes the image as a PNG file; false when it cannot be written.
bool SaveImagePng(const Image& image, const std::filesystem::path& file);

struct FontSpec {
  std::wstring face;  // the font table's face name; each back end maps it to a font it has
  int size = 12;      // character height in pixels
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

// Process-wide text language (a BCP 47 tag such as "zh-TW", "ar", "en"): picks the open font that
// stands in for a face and the script variant of CJK glyphs. Set before the first drawing.
void SetTextLanguage(std::string_view tag);
// The language set last ("en" until then).
std::string CurrentTextLanguage();

// Text layout flags; the values are those of the Windows text-drawing flags, so a back end there
// passes them on.
// Left and right follow the paragraph's direction: a right-to-left paragraph starts at the right.
namespace text {
constexpr unsigned kLeft = 0x0;
constexpr unsigned kCenter = 0x1;
constexpr unsigned kRight = 0x2;
constexpr unsigned kTop = 0x0;
constexpr unsigned kVCenter = 0x4;
constexpr unsigned kBottom = 0x8;
constexpr unsigned kWordBreak = 0x10;      // wrap at word boundaries within the rectangle's width
constexpr unsigned kSingleLine = 0x20;     // one line, line breaks shown as spaces
constexpr unsigned kNoClip = 0x100;        // ink may leave the rectangle
constexpr unsigned kNoPrefix = 0x800;      // "&" is an ordinary character (the kit always passes it)
constexpr unsigned kEndEllipsis = 0x8000;  // cut the last visible line with "…"
constexpr unsigned kRtlReading = 0x20000;  // base direction right to left whatever the text says
}  // namespace text

// One stretch of text with its own look: the kit's inline markup becomes a list of runs.
struct TextRun {
  std::wstring text;
  FontSpec font;
  Color color = 0xFF000000;
  int link = -1;  // >= 0: part of that link; its ink boxes are reported back
};

// Where a link's text landed (one box per line it covers).
struct LinkArea {
  int link = -1;
  Rect rect;
};

struct FontMetrics {
  int ascent = 0;      // pixels above the baseline
  int descent = 0;     // pixels below it
  int lineHeight = 0;  // distance between baselines of wrapped lines
};

// How an image is placed (the toolkit's image attributes).
struct ImageDraw {
  std::optional<Rect> source;  // part of the image to draw; a state strip picks its cell this way
  Rect corners;                // nine-slice insets of the source: left, top, right, bottom keep size
  std::uint8_t fade = 255;     // overall opacity, multiplied with the image's own alpha
  bool hole = false;           // leave the centre cell of a nine-slice out
  bool xtiled = false;         // repeat the centre across instead of stretching
  bool ytiled = false;         // repeat the centre down instead of stretching
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Shapes; borders are drawn inside the rectangle.
  virtual void FillRect(const Rect& r, Color c) = 0;
  virtual void FrameRect(const Rect& r, Color c, int width) = 0;
  virtual void FillRoundRect(const Rect& r, int radius, Color c) = 0;
  virtual void FrameRoundRect(const Rect& r, int radius, Color c, int width) = 0;
  virtual void DrawLine(Point from, Point to, Color c, int width) = 0;
  // One open, anti-aliased line through the points, its corners joined as the pen says.
  virtual void StrokePolyline(const std::vector<PointF>& points, const Pen& pen) = 0;
  // Linear gradient from the top (vertical) or the left edge to the opposite one.
  virtual void FillGradient(const Rect& r, Color from, Color to, bool vertical) = 0;

  // Draws the image (or its source part) into dest, with alpha.
  virtual void DrawImage(const Image& image, const Rect& dest, const ImageDraw& how) = 0;

  // Text in the rectangle with the text:: flags; shaping and direction come from the text.
  virtual void DrawString(std::wstring_view s, const Rect& r, const FontSpec& f, Color c,
                        unsigned flags) = 0;
  // Width and height the text takes as DrawString lays it out; maxWidth <= 0: no wrapping width.
  virtual Size MeasureString(std::wstring_view s, const FontSpec& f, unsigned flags,
                             int maxWidth) = 0;
  // Runs laid out as one paragraph; links (may be null) receives each link run's boxes.
  virtual void DrawRuns(const std::vector<TextRun>& runs, const Rect& r, unsigned flags,
                        std::vector<LinkArea>* links) = 0;
  virtual Size MeasureRuns(const std::vector<TextRun>& runs, unsigned flags, int maxWidth) = 0;
  virtual FontMetrics Metrics(const FontSpec& f) = 0;
  // Characters of the runs that no font could show (drawn as boxes); 0 where the back end cannot tell.
  virtual int MissingGlyphs(const std::vector<TextRun>& runs) = 0;

  // Clipping: every drawing call stays inside the intersection of the pushed rectangles.
  virtual void PushClip(const Rect& r) = 0;
  virtual void PopClip() = 0;

  // The pixels drawn so far (for snapshots and tests).
  virtual Image Snapshot() const = 0;
};

// A canvas over an image in memory, cleared to transparent; null when it cannot be made.
std::unique_ptr<Canvas> CreateImageCanvas(int width, int height);

}  // namespace platform
