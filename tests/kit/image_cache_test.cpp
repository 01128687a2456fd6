// Pictures by skin name and by absolute file path (banners fetched at run time).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/image_cache.h"
#include "platform/canvas.h"
#include "support/temp_dir.h"

namespace {

platform::Image SolidImage(int width, int height) {
  platform::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0xFF336699u);
  return image;
}

TEST(ImageCache, ReadsAFileOnDiskByItsAbsolutePathOnceItIsThere) {
  qmtest::TempDir dir;
  const std::filesystem::path file = dir.path() / "banner_1.png";
  ClearSkinImages();

  // Not there yet: no picture, and the miss is not remembered.
  EXPECT_EQ(LoadSkinImage(file.wstring()), nullptr);
  ASSERT_TRUE(platform::SaveImagePng(SolidImage(7, 3), file));
  auto image = LoadSkinImage(file.wstring());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 7);
  EXPECT_EQ(image->height, 3);
  EXPECT_EQ(LoadSkinImage(file.wstring()), image);  // decoded once

  // A file that is no picture gives none.
  const std::filesystem::path text = dir.path() / "not_a_picture.png";
  std::ofstream(text) << "hello";
  EXPECT_EQ(LoadSkinImage(text.wstring()), nullptr);

  ClearSkinImages();
}

}  // namespace
