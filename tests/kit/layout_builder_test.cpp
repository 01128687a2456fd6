/*
 * Tests how CDialogBuilder turns skin XML, read from an in-memory zip or a folder, into a control
 * tree that the fixture attaches to a CPaintManagerUI. Includes are expanded recursively and
 * repeated by count. An include that cannot be read is recorded in GetSkippedIncludes and the rest
 * of the layout is still built. File lookup ignores case, separator and byte order mark, and
 * include depth and total attribute text are bounded. The skin is global: UseSkin or
 * SetResourcePath must come before Load or Create, and TearDown calls Term so the next test starts
 * without one.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "kit/control_factory.h"
#include "kit/label.h"
#include "kit/dialog_builder.h"
#include "kit/paint_manager.h"
#include "kit/zip_archive.h"
#include "platform/resource.h"
#include "support/temp_dir.h"
#include "system/text_helpers.h"
#include "zip_fixture.h"

namespace {

// The UTF-8 byte order mark. Some files below begin with it, and the builder must skip it.
const std::string kBom = "\xEF\xBB\xBF";

// A hidden layout holding two labels. The &amp; entity must be decoded to a plain ampersand.
const std::string kConfigure =
    kBom +
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
    "<Window>\n"
    "  <VerticalLayout name=\"Product_config\" visible=\"false\">\n"
    "    <Label name=\"Downloader_id\" text=\"113\" />\n"
    "    <Label name=\"Software_name\" text=\"Demo &amp; Co\" />\n"
    "  </VerticalLayout>\n"
    "</Window>\n";

class LayoutBuilder : public ::testing::Test {
 protected:
  void TearDown() override { CPaintManagerUI::Term(); }

  // Builds the zip in memory and installs it as the global skin that later Create calls read from.
  void UseSkin(const std::vector<kittest::ZipEntry>& entries) {
    const std::string bytes = kittest::MakeZip(entries);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(CPaintManagerUI::SetResourceZip(bytes.data(), bytes.size()));
  }

  // Builds the file and hands its tree to the manager; false when nothing was built.
  bool Load(std::wstring_view file) {
    auto root = m_builder.Create(file, &m_manager);
    if (!root) return false;
    m_manager.AttachDialog(std::move(root));
    return true;
  }

  std::wstring TextOf(const wchar_t* name) {
    CControlUI* c = m_manager.FindControl(name);
    // A missing control gives "<missing>" rather than a null dereference, so a failed comparison
    // shows a readable value.
    return c ? c->GetText() : L"<missing>";
  }

  CDialogBuilder m_builder;
  CPaintManagerUI m_manager;
};

TEST_F(LayoutBuilder, ExpandsNestedIncludesIntoOneTree) {
  UseSkin({
      {"InstallMainWnd.xml",
       kBom + "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Window size=\"650,560\" caption=\"0,0,0,60\" showshadow=\"true\">\n"
              "  <Font id=\"0\" name=\"Tahoma\" size=\"12\" />\n"
              "  <Include source=\"font.xml\" />\n"
              "  <VerticalLayout name=\"root\">\n"
              "    <Include source=\"InstallMainLayout.xml\" />\n"
              "    <Include source=\"configure/configure.xml\" />\n"
              "  </VerticalLayout>\n"
              "</Window>\n"},
      {"font.xml", "<Window><Font id=\"1\" name=\"Meiryo UI\" size=\"14\" /></Window>"},
      {"InstallMainLayout.xml",
       "<Window><TabLayout name=\"main_tablayout\"><Include source=\"InstallSetting.xml\" /></TabLayout></Window>"},
      {"InstallSetting.xml",
       "<Window><VerticalLayout name=\"page\">"
       "<Label name=\"install_label\" text=\"\xE8\xBF\x9B\xE5\xBA\xA6 %0.f%%\" align=\"center\" />"
       "<Combo name=\"language_combox\"><ListLabelElement text=\"English\" userdata=\"en\" />"
       "<ListLabelElement text=\"Deutsch\" userdata=\"de\" /></Combo>"
       "<CProgressExUI name=\"install_progress\" bkimage=\"skin\\bkprogress.png\" />"
       "<AnimationFrame name=\"hor_banner\"><Sprite><Label name=\"anima_text_1\" text=\"one\" /></Sprite>"
       "</AnimationFrame>"
       "</VerticalLayout></Window>",
       true},
      {"configure/configure.xml", kConfigure},
  });
  ASSERT_TRUE(Load(L"InstallMainWnd.xml")) << m_builder.GetLastError();
  // Every include, including the nested ones, must be found.
  EXPECT_TRUE(m_builder.GetSkippedIncludes().empty());

  // The root is the VerticalLayout from the main file. The Window element's attributes are kept as
  // window attributes instead.
  EXPECT_EQ(m_manager.GetRoot()->GetName(), L"root");
  EXPECT_EQ(m_manager.GetWindowAttribute(L"size"), L"650,560");
  EXPECT_EQ(m_manager.GetWindowAttribute(L"caption"), L"0,0,0,60");
  const auto& fonts = m_manager.GetResourceEntries();
  // Font entries come from both the main file and the included font.xml, in document order. Index
  // 1 of the attributes is the name, because id comes first.
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].attributes[1].second, L"Tahoma");
  EXPECT_EQ(fonts[1].attributes[1].second, L"Meiryo UI");

  EXPECT_EQ(TextOf(L"Downloader_id"), L"113");
  EXPECT_EQ(TextOf(L"Software_name"), L"Demo & Co");
  // Format characters like %0.f%% are kept verbatim, and the UTF-8 bytes become wide characters.
  EXPECT_EQ(TextOf(L"install_label"), L"\u8FDB\u5EA6 %0.f%%");
  // Controls nested inside elements the builder does not know, such as AnimationFrame and Sprite,
  // are still built and can be found by name.
  EXPECT_EQ(TextOf(L"anima_text_1"), L"one") << "names inside unknown elements are found";
  EXPECT_FALSE(m_manager.FindControl(L"Product_config")->IsVisible());

  CControlUI* combo = m_manager.FindControl(L"language_combox");
  ASSERT_TRUE(combo);
  // Each ListLabelElement under the Combo becomes an item whose parent is the combo and whose
  // manager is the fixture's manager.
  ASSERT_EQ(combo->GetCount(), 2u);
  EXPECT_EQ(combo->GetItemAt(1)->GetUserData(), L"de");
  EXPECT_EQ(combo->GetItemAt(1)->GetParent(), combo);
  EXPECT_EQ(combo->GetItemAt(1)->GetManager(), &m_manager);

  CControlUI* custom = m_manager.FindControl(L"install_progress");
  ASSERT_TRUE(custom);
  // The unknown tag is kept as written, and its attribute keeps the backslash unchanged.
  EXPECT_EQ(custom->GetTag(), L"CProgressExUI");
  EXPECT_EQ(custom->GetAttribute(L"bkimage"), L"skin\\bkprogress.png");
}

// The included file is stored as configure/configure.xml and the top file as Main.xml. Every
// spelling below, and the top file loaded as "main.XML", must still resolve, with or without a
// byte order mark on either file.
TEST_F(LayoutBuilder, FindsFilesWhateverTheCaseSeparatorOrByteOrderMark) {
  struct Case {
    const char* include;
    bool mainBom;
    bool includedBom;
  };
  const Case cases[] = {
      {"configure/configure.xml", true, true},    {"Configure/CONFIGURE.xml", false, true},
      {"configure\\configure.xml", true, false},  {"CONFIGURE\\Configure.XML", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.include);
    std::string configure = kConfigure;
    // Without includedBom, the included file starts directly at the XML declaration.
    if (!c.includedBom) configure.erase(0, kBom.size());
    UseSkin({{"Main.xml", (c.mainBom ? kBom : "") + "<Window><VerticalLayout><Include source=\"" +
                              std::string(c.include) + "\" /></VerticalLayout></Window>"},
             {"configure/configure.xml", configure}});
    // The same fixture is reused in every round, and each UseSkin call replaces the previous zip.
    ASSERT_TRUE(Load(L"main.XML")) << m_builder.GetLastError();
    EXPECT_TRUE(m_builder.GetSkippedIncludes().empty());
    EXPECT_EQ(TextOf(L"Downloader_id"), L"113");
  }
}

// The three bad includes are a missing file, a malformed file, and an Include with no source.
TEST_F(LayoutBuilder, MissingOrBrokenFiles) {
  UseSkin({{"Main.xml",
            "<Window><VerticalLayout name=\"root\">"
            "<Include source=\"missing.xml\" /><Include source=\"broken.xml\" /><Include />"
            "<Label name=\"kept\" text=\"still here\" /></VerticalLayout></Window>"},
           {"broken.xml", "<Window><Label name=\"half\" </Window>"},
           {"empty.xml", "<Window><Font id=\"1\" /></Window>"}});

  // Includes that cannot be read are skipped; the rest of the layout is built.
  ASSERT_TRUE(Load(L"Main.xml")) << m_builder.GetLastError();
  EXPECT_EQ(TextOf(L"kept"), L"still here");
  // Nothing from the malformed file is added, not even the part before the error.
  EXPECT_EQ(m_manager.FindControl(L"half"), nullptr);
  // One entry is recorded per bad include, in document order. The first two name their file.
  ASSERT_EQ(m_builder.GetSkippedIncludes().size(), 3u);
  EXPECT_NE(m_builder.GetSkippedIncludes()[0].find(L"missing.xml"), std::wstring::npos);
  EXPECT_NE(m_builder.GetSkippedIncludes()[1].find(L"broken.xml"), std::wstring::npos);

  // A top file that is missing, broken or without controls builds nothing.
  for (const wchar_t* file : {L"nothere.xml", L"broken.xml", L"empty.xml"}) {
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(file), nullptr) << file;
    EXPECT_FALSE(builder.GetLastError().empty()) << file;
  }
}

// a.xml and b.xml include each other, and the cycle is cut once, with a "too deep" entry.
TEST_F(LayoutBuilder, IncludeCyclesStopAtTheDepthBound) {
  UseSkin({{"a.xml", "<Window><VerticalLayout name=\"a\"><Include source=\"b.xml\" /></VerticalLayout></Window>"},
           {"b.xml", "<Window><Include source=\"a.xml\" /></Window>"}});
  ASSERT_TRUE(Load(L"a.xml"));
  ASSERT_EQ(m_builder.GetSkippedIncludes().size(), 1u);
  EXPECT_NE(m_builder.GetSkippedIncludes()[0].find(L"too deep"), std::wstring::npos);
  int depth = 0;
  // Follows the first child down for as long as it has children, counting one level per step.
  for (CControlUI* c = m_manager.GetRoot(); c && c->GetCount() > 0; c = c->GetItemAt(0)) ++depth;
  // Only a.xml adds a control, so each a-to-b round trip uses two include levels for one
  // VerticalLayout. That makes the nesting depth half the include bound.
  EXPECT_EQ(depth, CDialogBuilder::kMaxIncludeDepth / 2);
}

// dot.xml's top element is a control rather than a Window. With several top controls, the root
// holds all of them in order: three repeated Options, then the Label.
TEST_F(LayoutBuilder, RepeatsCountedIncludesAndKeepsSeveralTopControls) {
  UseSkin({{"Main.xml",
            "<Window><Include source=\"dot.xml\" count=\"3\" /><Label name=\"last\" /></Window>"},
           {"dot.xml", "<Option group=\"image_play_option\" />"}});
  ASSERT_TRUE(Load(L"Main.xml"));
  CControlUI* root = m_manager.GetRoot();
  ASSERT_EQ(root->GetCount(), 4u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(root->GetItemAt(i)->GetAttribute(L"group"), L"image_play_option");
  EXPECT_EQ(m_manager.FindControl(L"last"), root->GetItemAt(3));
}

// Every attribute text of the tree, counted as the layout file spells it (UTF-8).
std::size_t TextIn(const CControlUI& control) {
  // Sums the UTF-8 byte length of every attribute name and value, recursively over all children.
  std::size_t total = 0;
  for (const auto& [name, value] : control.GetAttributes())
    total += FuntionImpl::WideToUtf8(name).size() + FuntionImpl::WideToUtf8(value).size();
  for (std::size_t i = 0; i < control.GetCount(); ++i) total += TextIn(*control.GetItemAt(i));
  return total;
}

// Includes multiply text: a small layout repeating a file with one long label would grow past
// any address space if only the number of controls were bounded.
TEST_F(LayoutBuilder, StopsAtTheTextBoundHoweverIncludesRepeatText) {
  const std::string megabyte(1u << 20, 'x');
  // The number of whole megabytes the text bound holds, rounded down by integer division.
  const std::size_t fits = CDialogBuilder::kMaxLayoutText / megabyte.size();
  std::string separate;
  // 100000 separate includes, each naming the one-megabyte file.
  for (int i = 0; i < 100000; ++i) separate += "<Include source=\"big.xml\" />";
  struct Case {
    const char* what;
    std::string layout;
  };
  const Case cases[] = {
      {"one counted include, a few more than fit",
       "<Window><Include source=\"big.xml\" count=\"" + std::to_string(fits + 4) +
           "\" /><Label name=\"after\" /></Window>"},
      {"one include counted 100000 times", "<Window><Include source=\"big.xml\" count=\"100000\" /></Window>"},
      {"100000 includes", "<Window>" + separate + "</Window>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseSkin({{"Main.xml", c.layout}, {"big.xml", "<Label name=\"big\" text=\"" + megabyte + "\" />"}});
    ASSERT_TRUE(Load(L"Main.xml")) << m_builder.GetLastError();
    const CControlUI& root = *m_manager.GetRoot();
    EXPECT_LE(TextIn(root), CDialogBuilder::kMaxLayoutText);
    // Each copy carries a little more than a megabyte, because its name attribute and attribute
    // names are counted too. That is why one fewer than `fits` copies is enough.
    EXPECT_GE(root.GetCount(), fits - 1) << "the layout is built up to the bound";
    // Only the first case has a Label named "after". It comes after the counted include and must
    // be dropped once the bound is reached.
    EXPECT_EQ(m_manager.FindControl(L"after"), nullptr) << "what follows the bound is left out";
  }
}

// Without a zip the skin comes from a folder: only its regular files are layouts, bounded like zip
// entries. Found by fuzzing: an include naming a folder threw out of the builder.
TEST_F(LayoutBuilder, AFolderSkinReadsOnlyRegularFilesWithinTheEntryCap) {
  qmtest::TempDir dir;
  std::filesystem::create_directories(dir.path() / "skin");
  std::ofstream(dir.path() / "kept.xml") << "<Label name=\"kept\" text=\"here\" />";
  std::ofstream(dir.path() / "huge.xml").close();
  // The file is one byte larger than a zip entry may be, so the folder reader must refuse it like
  // an oversized entry.
  std::filesystem::resize_file(dir.path() / "huge.xml", CZipArchive::kMaxEntrySize + 1);
  // Term drops any zip, so the folder set next becomes the skin source.
  CPaintManagerUI::Term();
  CPaintManagerUI::SetResourcePath(dir.path());
  // A folder, the skin root itself, an oversized file, and an absolute path to a device. Each must
  // be skipped as "not found", while kept.xml is still included.
  for (const char* source : {"skin", ".", "huge.xml", "/dev/zero"}) {
    SCOPED_TRACE(source);
    std::string layout = "<Window><VerticalLayout><Include source=\"" + std::string(source) +
                         "\" /><Include source=\"kept.xml\" /></VerticalLayout></Window>";
    CDialogBuilder builder;
    auto root = builder.CreateFromXml(layout);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->FindSubControl(L"kept"));
    ASSERT_EQ(builder.GetSkippedIncludes().size(), 1u);
    EXPECT_NE(builder.GetSkippedIncludes()[0].find(L"not found"), std::wstring::npos);
  }
  // Resets the resource path, so later tests do not read from the temporary folder.
  CPaintManagerUI::SetResourcePath({});
}

TEST_F(LayoutBuilder, RegisteredCustomControlsAreMadeByTheirCreator) {
  struct CustomUI : CLabelUI {
    std::wstring_view GetClass() const override { return L"CustomUI"; }
  };
  // The registration stays in the factory singleton after this test. The XML below spells the tag
  // in lower case, so tag matching ignores case.
  CControlFactory::GetInstance().RegisterControl(L"CControlExUI", [] { return std::make_unique<CustomUI>(); });
  CDialogBuilder builder;
  auto root = builder.CreateFromXml("<Window><VerticalLayout><ccontrolexui name=\"x\" /></VerticalLayout></Window>");
  ASSERT_TRUE(root);
  CControlUI* x = root->FindSubControl(L"x");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->GetClass(), L"CustomUI");
}

TEST_F(LayoutBuilder, TheEmbeddedSkinBuildsItsMainWindowCompletely) {
  const platform::ResourceBytes skin = platform::FindResource("ZIPRES", 138);
  ASSERT_TRUE(CPaintManagerUI::SetResourceZip(skin.data, skin.size));
  ASSERT_TRUE(Load(L"InstallMainWnd.xml")) << m_builder.GetLastError();
  // Any skipped include fails the test, and the length of its message is printed.
  for (const auto& skipped : m_builder.GetSkippedIncludes()) ADD_FAILURE() << "skipped include " << skipped.size();
  EXPECT_EQ(m_manager.GetWindowAttribute(L"size"), L"650,560");
  for (const wchar_t* name : {L"Product_config", L"Downloader_id", L"main_tablayout", L"install_btn"})
    EXPECT_TRUE(m_manager.FindControl(name)) << testing::PrintToString(std::wstring(name));

  // Every layout and language file of the package builds, the way the window and the language
  // switch load them.
  std::vector<std::string> layouts;
  zip_error_t error;
  zip_error_init(&error);
  // libzip reads the embedded bytes in place, to list the names of all entries.
  zip_source_t* source = zip_source_buffer_create(skin.data, skin.size, 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  ASSERT_TRUE(archive);
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    // Only entries ending in ".xml" are kept as layouts to build.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".xml") layouts.push_back(name);
  }
  zip_close(archive);
  zip_error_fini(&error);
  EXPECT_GE(layouts.size(), 30u);
  for (std::string name : layouts) {
    // Entry names are rewritten with backslashes before each file is loaded.
    std::replace(name.begin(), name.end(), '/', '\\');
    // Widening byte by byte gives the right name only for ASCII entry names.
    const std::wstring file(name.begin(), name.end());
    CDialogBuilder builder;
    CPaintManagerUI manager;
    auto root = builder.Create(file, &manager);
    // Font and scroll bar tables declare resources only.
    EXPECT_TRUE(root || !manager.GetResourceEntries().empty()) << name;
    EXPECT_TRUE(builder.GetSkippedIncludes().empty()) << name;
    // Language files must hold an install page that contains the install button.
    if (root && name.rfind("language\\", 0) == 0) {
      CControlUI* page = root->FindSubControl(L"install_page");
      ASSERT_TRUE(page) << name;
      EXPECT_TRUE(page->FindSubControl(L"install_btn")) << name;
    }
  }
}

}  // namespace
