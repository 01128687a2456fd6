// The font table names Windows faces; fontconfig would resolve them all to one default face, so
// each is mapped to a chosen open family list here (sans, serif, CJK by language).
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Comma-separated family list for pango: the face's stand-in first, then the fonts for the other
// scripts of the twenty UI languages, the language's own script leading.
std::string FamilyListFor(std::wstring_view face, std::string_view language);

}  // namespace platform
