// Pieces the commands that draw the skin share: the text shaper's language, the program's own
// controls, a window over any layout of the package, and pictures tiled onto one sheet.
#pragma once
#include <string>
#include <vector>

#include "kit/window.h"
#include "platform/canvas.h"
#include "system/enum_language.h"

namespace qmctl {

// The language tag the text shaper wants for a service code where the two differ.
std::string TextLanguageTag(const std::string& code);

// Makes the layouts' tags of the program's own controls known to the kit.
void RegisterSkinControls();

// The language file's page texts on the controls of the same names; the combo shows the language.
void ApplyLanguageTexts(CPaintManagerUI& pm, EnumLanguage language);
// Selects the language's entry of the language combo, without notifying.
void ShowLanguageInCombo(CPaintManagerUI& pm, EnumLanguage language);

// A window over one layout of the package; its close and minimise buttons work.
class LayoutWindow : public WindowImplBase {
 public:
  explicit LayoutWindow(std::wstring layout, bool quitWhenGone = false)
      : m_layout(std::move(layout)), m_quitWhenGone(quitWhenGone) {}
  std::wstring GetWindowClassName() const override { return L"QM_SkinPreview"; }
  std::wstring GetSkinFile() override { return m_layout; }
  void OnClick(TNotifyUI& msg) override;

 protected:
  void OnFinalMessage() override;

 private:
  std::wstring m_layout;
  bool m_quitWhenGone;
};

// The pictures in rows of at most `maxWidth` pixels (a wider one gets a row of its own), `gap`
// pixels apart and around, on an opaque background.
platform::Image TileImages(const std::vector<platform::Image>& images, int gap, int maxWidth,
                           platform::Color background);

}  // namespace qmctl
