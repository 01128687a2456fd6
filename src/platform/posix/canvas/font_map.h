// The pango font map the canvases of this thread share.
#pragma once
#include <pango/pango.h>

namespace platform {

PangoFontMap* SharedFontMap();

}  // namespace platform
