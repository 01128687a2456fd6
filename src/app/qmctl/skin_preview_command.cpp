// qmctl skin-preview [--skin ZIP] [--layout FILE] [--language CODE] (--out FILE.png | --window):
// a layout of the skin package with a language's texts, as a PNG or in a window on the display.
#include <cstdio>
#include <optional>
#include <string>

#include "app/qmctl/commands.h"
#include "app/qmctl/arguments.h"
#include "app/qmctl/skin_package.h"
#include "app/qmctl/skin_render.h"
#include "app/qmctl/usage.h"
#include "kit/automation.h"
#include "kit/window.h"
#include "system/enum_language.h"
#include "system/text_helpers.h"

int RunSkinPreviewCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("skin-preview").c_str(), stdout);
    return 0;
  }
  const char* skinFile = nullptr;
  std::string layout = "InstallMainWnd.xml", code = "en";
  std::optional<std::string> out;
  bool window = false;
  // Each value option takes the next argument, so a later repeat replaces an earlier one.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takesValue = a == "--skin" || a == "--layout" || a == "--language" || a == "--out";
    // This check runs before argv[++i] is read, so a value option given last cannot read past
    // argc.
    if (takesValue && i + 1 >= argc) return qmctl::UsageError("skin-preview", a + " needs a value");
    if (a == "--skin") skinFile = argv[++i];
    else if (a == "--layout") layout = argv[++i];
    else if (a == "--language") code = argv[++i];
    else if (a == "--out") out = argv[++i];
    else if (a == "--window") window = true;
    else if (qmctl::IsOption(a)) return qmctl::UsageError("skin-preview", "unknown option " + a);
    else return qmctl::UsageError("skin-preview", "unexpected argument " + a);
  }
  // Exactly one output is allowed: giving both --out and --window, or neither, produces the same
  // error.
  if (out.has_value() == window) return qmctl::UsageError("skin-preview", "give either --out FILE.png or --window");
  if (out && out->empty()) return qmctl::UsageError("skin-preview", "--out needs a file name");
  EnumLanguage language;
  // The language is checked before the skin is loaded, so a bad code fails without touching the
  // package.
  if (!language::FromServiceCode(code, language))
    return qmctl::UsageError("skin-preview", "unknown language " + code + " (a service code such as en, ar, zh-tw)");

  // From here the steps run in this order: skin package, shaper language, control registration,
  // window backend, and then the window built from the layout.
  if (const int failed = qmctl::UseSkinPackage("skin-preview", skinFile)) return failed;

  platform::SetTextLanguage(qmctl::TextLanguageTag(code));
  qmctl::RegisterSkinControls();
  if (!UseWindowBackend(window ? platform::WindowBackend::Native : platform::WindowBackend::Headless)) {
    std::fprintf(stderr, "qmctl skin-preview: --window: no display to show the window on\n");
    return 1;
  }
  // true makes the window post a quit message when it is gone, which ends the Run call below.
  qmctl::LayoutWindow preview(FuntionImpl::Utf8ToWide(layout), true);
  if (!preview.Create(nullptr, L"Skin preview", 0, 0, 600, 400)) {
    std::fprintf(stderr, "qmctl skin-preview: cannot build %s from the skin\n", layout.c_str());
    return 1;
  }
  qmctl::ApplyLanguageTexts(preview.GetPaintManager(), language);

  if (out) {
    // In PNG mode the window is never shown. The command exits with status 0 once the picture is
    // written.
    CUiAutomation automation(preview);
    if (!automation.SavePng(*out)) {
      std::fprintf(stderr, "qmctl skin-preview: %s: cannot write the picture\n", out->c_str());
      return 1;
    }
    return 0;
  }
  preview.CenterWindow();
  preview.ShowWindow(true, true);
  // Runs until closing the window ends the loop through OnFinalMessage.
  CMessageLoop::Current().Run();
  return 0;
}
