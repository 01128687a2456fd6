// The installer window's pages for qmctl snapshot: product page, settings, licence, the running page
// at a few progress values with the slide show, and the two result pages.
#pragma once
#include <vector>

#include "app/qmctl/snapshot_scenes.h"

namespace qmctl {

// "window-product", "window-settings", "window-licence", "window-running-10|50|90",
// "window-success", "window-failure"; drawn on the calling thread (headless, manual clock).
std::vector<Picture> RenderWindowPages(EnumLanguage language);

}  // namespace qmctl
