// Whether the texts of a laid-out window fit their controls: each shown label, button and option
// measured as the kit draws it, against the rectangle it is drawn in.
#pragma once
#include <string>
#include <vector>

class CPaintManagerUI;

namespace uitest {

struct TextMisfit {
  std::wstring control;
  std::wstring text;
  int needWidth = 0, needHeight = 0;  // what the text takes
  int width = 0, height = 0;          // what it is given
  int missingGlyphs = 0;
};

// Every shown control whose text is wider than its text rectangle, taller when it wraps, or holds
// characters no font can show. Edits are left out: their text is the user's.
std::vector<TextMisfit> FindTextMisfits(const CPaintManagerUI& manager);

std::string Describe(const TextMisfit& misfit);

}  // namespace uitest
