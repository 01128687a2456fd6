// The inline markup of skin texts, as the kit splits it into styled runs and links.
#include "fuzz_support.h"
#include "kit/markup.h"
#include "system/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring text = FuntionImpl::Utf8ToWide(qmfuzz::Text(data, size));
  const MarkupText markup = ParseMarkup(text);
  // Tags only ever take characters away, and every run's link is one of the links.
  const std::wstring plain = MarkupPlainText(markup);
  if (plain.size() > text.size()) __builtin_trap();
  for (const MarkupRun& run : markup.runs)
    if (run.text.empty() || run.link >= static_cast<int>(markup.links.size())) __builtin_trap();
  return 0;
}
