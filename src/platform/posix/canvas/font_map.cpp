#include "platform/posix/canvas/font_map.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

namespace platform {

PangoFontMap* SharedFontMap() {
  // Fontconfig is loaded here, on the drawing thread, before pango would start a thread of its own
  // for it: the first frame waits for the fonts either way, and one thread keeps it simple.
  static const bool loaded = FcInit();
  (void)loaded;
  return pango_cairo_font_map_get_default();
}

}  // namespace platform
