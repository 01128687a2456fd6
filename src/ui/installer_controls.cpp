/*
 * Registers each of the three controls under two tags, its class name and its short name, each tag
 * making a fresh instance of that class whenever a layout names it.
 */
#include "ui/installer_controls.h"

#include <memory>

#include "kit/control_factory.h"
#include "ui/control_ex.h"
#include "ui/option_ex.h"
#include "ui/progress_ex.h"

void RegisterInstallerControls() {
  CControlFactory& factory = CControlFactory::GetInstance();
  for (const wchar_t* tag : {L"CControlExUI", L"ControlEx"})
    factory.RegisterControl(tag, [] { return std::make_unique<CControlExUI>(); });
  for (const wchar_t* tag : {L"COptionExUI", L"OptionEx"})
    factory.RegisterControl(tag, [] { return std::make_unique<COptionExUI>(); });
  for (const wchar_t* tag : {L"CProgressExUI", L"ProgressEx"})
    factory.RegisterControl(tag, [] { return std::make_unique<CProgressExUI>(); });
}
