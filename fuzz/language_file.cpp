// A language file of the skin: its two groups of texts, each text's markup, and the texts applied
// to a window by control name.
#include "fuzz_support.h"
#include "kit/dialog_builder.h"
#include "kit/language_file.h"
#include "kit/markup.h"
#include "kit/paint_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  const auto texts = ParseLanguageFile(qmfuzz::Text(data, size));
  if (!texts) return 0;
  static const char kWindow[] =
      "<Window><VerticalLayout><Label name='install_btn'/><Text name='license_link' showhtml='true'/>"
      "<Combo name='language_combox'><ListLabelElement text='English'/></Combo></VerticalLayout></Window>";
  CDialogBuilder builder;
  CPaintManagerUI manager;
  manager.AttachDialog(builder.CreateFromXml(kWindow, &manager));
  for (const auto* page : {&texts->installPage, &texts->messagePage}) {
    if (!*page) continue;
    for (const auto& entry : **page) ParseMarkup(entry.second);
    ApplyLanguageTexts(manager, **page);
  }
  return 0;
}
