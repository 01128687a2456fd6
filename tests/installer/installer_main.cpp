// The installer tests pin their fonts: fontconfig reads only the drawing tests' configuration.
#include <gtest/gtest.h>

#include "support/environment.h"

int main(int argc, char** argv) {
  qmtest::SetEnv("FONTCONFIG_FILE", QM_TEST_FONTS_CONF);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
