// The package's main window rendered headless: colours at chosen points of the page (images,
// gradients, text ink), not whole-image hashes that a font update would break.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "kit/automation.h"
#include "kit/language_file.h"
#include "kit/window.h"
#include "platform/resource.h"

namespace {

class MainWindow : public WindowImplBase {
 public:
  std::wstring GetSkinFile() override { return L"InstallMainWnd.xml"; }
};

struct Rgb {
  int r, g, b;
};

Rgb At(const platform::Image& image, int x, int y) {
  // Premultiplied ARGB; the window is opaque where the page draws.
  const std::uint32_t p = image.At(x, y);
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

// Pixels darker than light grey inside the rectangle: the ink of a text.
int Ink(const platform::Image& image, const UiRect& rc) {
  int n = 0;
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x) {
      const Rgb c = At(image, x, y);
      if (c.r + c.g + c.b < 3 * 160) ++n;
    }
  return n;
}

TEST(RenderedPage, TheMainWindowLooksLikeAnInstallerPage) {
  std::thread([] {
    const platform::ResourceBytes bytes = platform::FindResource("ZIPRES", 138);
    ASSERT_TRUE(CPaintManagerUI::SetResourceZip(bytes.data, bytes.size));
    ASSERT_TRUE(UseWindowBackend(platform::WindowBackend::Headless));
    MainWindow window;
    ASSERT_TRUE(window.Create(nullptr, L"Installer", 0, 0, 600, 400));
    CUiAutomation ui(window);
    const auto image = ui.Capture();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 650);
    ASSERT_EQ(image->height, 560);
    auto near = [](Rgb c, Rgb want) {
      return std::abs(c.r - want.r) <= 12 && std::abs(c.g - want.g) <= 12 && std::abs(c.b - want.b) <= 12;
    };
    const Rgb theme{0x4C, 0x69, 0xFF};
    EXPECT_TRUE(near(At(*image, 5, 30), theme)) << "the title band starts in the theme colour";
    EXPECT_GT(At(*image, 640, 30).r, At(*image, 5, 30).r + 30) << "and shades towards violet: a gradient";
    EXPECT_TRUE(near(At(*image, 200, 206), theme)) << "the install button's normal image";
    EXPECT_TRUE(near(At(*image, 103, 254), theme)) << "the ticked licence box";
    EXPECT_TRUE(near(At(*image, 20, 300), {255, 255, 255})) << "the page's white background";
    EXPECT_TRUE(near(At(*image, 20, 500), {241, 243, 251})) << "the settings panel's background image";
    EXPECT_GT(Ink(*image, ui.Read(L"product_name")->rect), 500) << "the product name is drawn";
    EXPECT_GT(Ink(*image, ui.Read(L"select_language_text")->rect), 50);
    // The two links of the licence line are drawn in the link colour.
    const UiRect link = ui.Read(L"license_link")->rect;
    int linkInk = 0;
    for (int y = link.top; y < link.bottom; ++y)
      for (int x = link.left; x < link.right; ++x)
        if (const Rgb c = At(*image, x, y); c.b > 200 && c.r < 150) ++linkInk;
    EXPECT_GT(linkInk, 50);
    if (const char* out = std::getenv("QM_KIT_SNAPSHOT")) ui.SavePng(out);  // to look at it
    CPaintManagerUI::Term();
  }).join();
}

}  // namespace
