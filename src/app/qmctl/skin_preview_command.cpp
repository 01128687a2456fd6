// qmctl skin-preview [--skin ZIP] [--layout FILE] [--language CODE] (--out FILE.png | --window):
// a layout of the skin package with a language's texts, as a PNG or in a window on the display.
#include <cstdio>
#include <optional>
#include <string>

#include "app/qmctl/commands.h"
#include "app/qmctl/arguments.h"
#include "app/qmctl/skin_package.h"
#include "app/qmctl/usage.h"
#include "kit/automation.h"
#include "kit/combo.h"
#include "kit/language_file.h"
#include "kit/window.h"
#include "system/enum_language.h"
#include "system/text_helpers.h"
#include "ui/installer_controls.h"

namespace {

// The language tag the text shaper wants for a service code where the two differ.
std::string TextLanguageTag(const std::string& code) {
  static const std::pair<const char*, const char*> kTags[] = {
      {"zh-cn", "zh-CN"}, {"zh-tw", "zh-TW"}, {"se", "sv"}, {"cz", "cs"}, {"my", "ms"}};
  for (const auto& [service, tag] : kTags)
    if (code == service) return tag;
  return code;
}

class PreviewWindow : public WindowImplBase {
 public:
  explicit PreviewWindow(std::wstring layout) : m_layout(std::move(layout)) {}
  std::wstring GetWindowClassName() const override { return L"QM_SkinPreview"; }
  std::wstring GetSkinFile() override { return m_layout; }
  void OnClick(TNotifyUI& msg) override {
    const std::wstring& name = msg.pSender->GetName();
    if (name == L"closebtn" || name == L"install_closebtn") Close(0);
    else if (name == L"minbtn" || name == L"install_minbtn") Minimize();
  }

 protected:
  void OnFinalMessage() override { CMessageLoop::Current().PostQuitMessage(0); }

 private:
  std::wstring m_layout;
};

// The language's texts on the controls of the same names; the combo shows the language.
void ApplyLanguage(CPaintManagerUI& pm, const LanguageInfo& language, const std::string& code) {
  if (const auto texts = LoadLanguageFile(std::wstring(L"language\\") + language.file); texts && texts->installPage)
    ApplyLanguageTexts(pm, *texts->installPage);
  if (auto* combo = kitcast<CComboUI>(pm.FindControl(L"language_combox"), L"Combo"))
    for (std::size_t i = 0; i < combo->GetCount(); ++i)
      if (combo->GetItemAt(i)->GetUserData() == FuntionImpl::Utf8ToWide(code))
        combo->SelectItem(static_cast<int>(i), false);
}

}  // namespace

int RunSkinPreviewCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("skin-preview").c_str(), stdout);
    return 0;
  }
  const char* skinFile = nullptr;
  std::string layout = "InstallMainWnd.xml", code = "en";
  std::optional<std::string> out;
  bool window = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takesValue = a == "--skin" || a == "--layout" || a == "--language" || a == "--out";
    if (takesValue && i + 1 >= argc) return qmctl::UsageError("skin-preview", a + " needs a value");
    if (a == "--skin") skinFile = argv[++i];
    else if (a == "--layout") layout = argv[++i];
    else if (a == "--language") code = argv[++i];
    else if (a == "--out") out = argv[++i];
    else if (a == "--window") window = true;
    else if (qmctl::IsOption(a)) return qmctl::UsageError("skin-preview", "unknown option " + a);
    else return qmctl::UsageError("skin-preview", "unexpected argument " + a);
  }
  if (out.has_value() == window) return qmctl::UsageError("skin-preview", "give either --out FILE.png or --window");
  if (out && out->empty()) return qmctl::UsageError("skin-preview", "--out needs a file name");
  EnumLanguage language;
  if (!language::FromServiceCode(code, language))
    return qmctl::UsageError("skin-preview", "unknown language " + code + " (a service code such as en, ar, zh-tw)");

  if (const int failed = qmctl::UseSkinPackage("skin-preview", skinFile)) return failed;

  platform::SetTextLanguage(TextLanguageTag(code));
  RegisterInstallerControls();
  if (!UseWindowBackend(window ? platform::WindowBackend::Native : platform::WindowBackend::Headless)) {
    std::fprintf(stderr, "qmctl skin-preview: --window: no display to show the window on\n");
    return 1;
  }
  PreviewWindow preview(FuntionImpl::Utf8ToWide(layout));
  if (!preview.Create(nullptr, L"Skin preview", 0, 0, 600, 400)) {
    std::fprintf(stderr, "qmctl skin-preview: cannot build %s from the skin\n", layout.c_str());
    return 1;
  }
  ApplyLanguage(preview.GetPaintManager(), *language::Find(language), code);

  if (out) {
    CUiAutomation automation(preview);
    if (!automation.SavePng(*out)) {
      std::fprintf(stderr, "qmctl skin-preview: %s: cannot write the picture\n", out->c_str());
      return 1;
    }
    return 0;
  }
  preview.CenterWindow();
  preview.ShowWindow(true, true);
  CMessageLoop::Current().Run();
  return 0;
}
