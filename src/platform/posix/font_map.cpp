/*
 * Hands out Pango's process-wide default cairo font map to every caller.
 */
#include "platform/posix/font_map.h"

#include <pango/pangocairo.h>

namespace platform {

PangoFontMap* SharedFontMap() { return pango_cairo_font_map_get_default(); }

}  // namespace platform
