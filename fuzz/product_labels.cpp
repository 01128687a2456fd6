// The product record read from the Product_config labels of a configuration layout, as the
// window reads the embedded configure.xml, and the label readers on raw text.
#include "config/configure.h"
#include "config/label_parsing.h"
#include "fuzz_support.h"
#include "kit/dialog_builder.h"
#include "kit/paint_manager.h"
#include "platform/resource.h"
#include "system/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  // Includes resolve against the program's own package, never the working folder.
  static const bool skin = [] {
    const platform::ResourceBytes bytes = platform::FindResource("ZIPRES", 138);
    return CPaintManagerUI::SetResourceZip(bytes.data, bytes.size);
  }();
  (void)skin;
  const std::string_view text = qmfuzz::Text(data, size);

  const std::wstring wide = FuntionImpl::Utf8ToWide(text);
  config::ParseIntText(wide);
  config::ParseInt64Text(wide);
  config::ParseThemeColor(wide);
  config::SplitList(wide, L'#');
  config::IsCdnAddress(wide);
  config::RemoveLineBreaks(wide);

  CDialogBuilder builder;
  CPaintManagerUI manager;
  auto root = builder.CreateFromXml(text, &manager);
  if (!root) return 0;
  manager.AttachDialog(std::move(root));
  CConfigure record;
  record.loadProductConfig(manager);
  record.isForbiddenCountry(L"CN");
  record.loadConfigFile(manager);
  record.printContent();
  return 0;
}
