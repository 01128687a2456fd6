// The drawing tests pin their fonts: fontconfig reads only this folder's configuration.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "support/environment.h"

int main(int argc, char** argv) {
  qmtest::SetEnv("FONTCONFIG_FILE", QM_TEST_FONTS_CONF);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // The thread's font map lives in a thread key the leak checker cannot see: release it, and
  // fontconfig's caches with it.
  pango_cairo_font_map_set_default(nullptr);
  FcFini();
  return result;
}
