/*
 * Parses layout attribute strings into numbers, rectangles, sizes, colours, flags and image specs.
 * Each parser returns nullopt (Bool returns false) on text it does not accept. Every number takes
 * one path: trim spaces and tabs, require pure ASCII, then std::from_chars, which must consume
 * every character. Rect, Size and the image keys reuse Int on comma-separated pieces.
 */
#include "kit/attribute_values.h"

#include <charconv>
#include <string>
#include <vector>

#include "kit/control_factory.h"

namespace kitattr {
namespace {

std::wstring_view Trim(std::wstring_view t) {
  while (!t.empty() && (t.front() == L' ' || t.front() == L'\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == L' ' || t.back() == L'\t')) t.remove_suffix(1);
  return t;
}

// Attribute numbers are ASCII; anything else is not a number.
std::optional<std::string> Ascii(std::wstring_view t) {
  std::string out;
  out.reserve(t.size());
  for (wchar_t c : t) {
    // Rejects NUL and anything beyond 0x7F, so a wide character is never narrowed into an
    // unrelated byte.
    if (c <= 0 || c > 0x7F) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

template <class T>
std::optional<T> Parse(std::wstring_view text, int base) {
  const auto ascii = Ascii(Trim(text));
  if (!ascii || ascii->empty()) return std::nullopt;
  T value{};
  const char* end = ascii->data() + ascii->size();
  const auto [ptr, ec] = std::from_chars(ascii->data(), end, value, base);
  // ptr != end rejects trailing text: "12px" stops at 'p' and fails. Out-of-range values fail with
  // result_out_of_range, and from_chars takes no leading '+'.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Always yields at least one part: "" gives [""] and "1,,2" gives ["1","","2"], so an empty piece
// reaches Int and fails there.
std::vector<std::wstring_view> SplitCommas(std::wstring_view text) {
  std::vector<std::wstring_view> parts;
  while (true) {
    const auto comma = text.find(L',');
    parts.push_back(text.substr(0, comma));
    if (comma == std::wstring_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return parts;
}

}  // namespace

std::optional<int> Int(std::wstring_view text) { return Parse<int>(text, 10); }

std::optional<UiRect> Rect(std::wstring_view text) {
  const auto parts = SplitCommas(text);
  // One to four parts are accepted: "1,2" gives {1,2,0,0}, while an empty string is one empty part
  // and fails in Int.
  if (parts.size() > 4) return std::nullopt;
  int v[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto n = Int(parts[i]);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  return UiRect{v[0], v[1], v[2], v[3]};
}

std::optional<UiSize> Size(std::wstring_view text) {
  const auto parts = SplitCommas(text);
  if (parts.size() != 2) return std::nullopt;
  const auto cx = Int(parts[0]), cy = Int(parts[1]);
  if (!cx || !cy) return std::nullopt;
  return UiSize{*cx, *cy};
}

std::optional<UiColor> Color(std::wstring_view text) {
  text = Trim(text);
  if (text.starts_with(L'#')) text.remove_prefix(1);
  else if (text.starts_with(L"0x") || text.starts_with(L"0X")) text.remove_prefix(2);
  else return std::nullopt;
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  const auto value = Parse<std::uint32_t>(text, 16);
  if (!value) return std::nullopt;
  // Six digits get alpha 0xFF, so "#336699" becomes 0xFF336699; eight digits are taken as they
  // stand.
  return text.size() == 6 ? (0xFF000000u | *value) : *value;
}

bool Bool(std::wstring_view text) {
  return EqualsNoCase(Trim(text), L"true");
}

std::optional<ImageSpec> Image(std::wstring_view text) {
  ImageSpec image;
  // With no '=' anywhere, the whole trimmed text is the file name.
  if (text.find(L'=') == std::wstring_view::npos) {
    image.file = std::wstring(Trim(text));
    if (image.file.empty()) return std::nullopt;
    return image;
  }
  // key='value' pairs; a value runs to its closing quote.
  while (true) {
    text = Trim(text);
    if (text.empty()) break;
    const auto eq = text.find(L'=');
    if (eq == std::wstring_view::npos) return std::nullopt;
    const std::wstring_view key = Trim(text.substr(0, eq));
    text.remove_prefix(eq + 1);
    text = Trim(text);
    if (text.empty() || (text.front() != L'\'' && text.front() != L'"')) return std::nullopt;
    const wchar_t quote = text.front();
    const auto close = text.find(quote, 1);
    if (close == std::wstring_view::npos) return std::nullopt;
    const std::wstring_view value = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
    // Unknown keys are skipped once their value is consumed, and a repeated key overwrites the
    // earlier one. An unparsable source or dest becomes nullopt, corner falls back to zeros, and
    // fade defaults to 255 and is clamped, so '300' gives 255.
    if (key == L"file" || key == L"res") {
      image.file = value;
    } else if (key == L"source") {
      image.source = Rect(value);
    } else if (key == L"corner") {
      image.corner = Rect(value).value_or(UiRect{});
    } else if (key == L"dest") {
      image.dest = Rect(value);
    } else if (key == L"fade") {
      image.fade = std::clamp(Int(value).value_or(255), 0, 255);
    } else if (key == L"hole") {
      image.hole = Bool(value);
    }
  }
  // A spec with only other keys and no file or res is rejected.
  if (image.file.empty()) return std::nullopt;
  return image;
}

}  // namespace kitattr
