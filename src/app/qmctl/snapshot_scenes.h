// What qmctl snapshot draws: each a window of the skin, made, painted and closed headless on the
// calling thread (which must use the headless back end and a manual clock).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "system/enum_language.h"

namespace qmctl {

struct Picture {
  std::string name;  // file name without ".png"
  platform::Image image;
};

// The main window's first page with the language applied.
std::optional<platform::Image> RenderMainPage(EnumLanguage language);
// The message box of the type in the language.
std::optional<platform::Image> RenderMessageBox(int type, EnumLanguage language);
// The slide show at its first frames, one picture per frame ("slides-<n>").
std::vector<Picture> RenderSlides(EnumLanguage language);
// The start-up window at the given animation frames ("start-<nn>"), in that order.
std::vector<Picture> RenderStartFrames(const std::vector<int>& frames);

}  // namespace qmctl
