// The layouts of the linked skin archive: they parse, everything they name is in the archive,
// and the main window holds the controls and pages the installer window looks up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "skin_package.h"

namespace skintest {
namespace {

using tinyxml2::XMLElement;

// False whenever tail is longer than s, so the subtraction inside compare never wraps; otherwise
// the last tail.size() characters are compared exactly, case included.
bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Casting to unsigned char first keeps std::tolower defined for bytes above 0x7F.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Puts each item on its own indented line, so a failure message lists one problem per line; an
// empty list yields an empty string.
std::string Join(const std::vector<std::string>& items) {
  std::ostringstream out;
  for (const auto& item : items) out << "\n  " << item;
  return out.str();
}

// Picks entries whose stored name ends in the lower-case suffix .xml, in the map's iteration
// order; a name ending in .XML is not picked.
std::vector<std::string> XmlEntries(const SkinPackage& package) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : package.entries()) {
    if (EndsWith(name, ".xml")) out.push_back(name);
  }
  return out;
}

// Every element of a file as written (includes not expanded).
void ForEachElement(const XMLElement* el, const std::function<void(const XMLElement*)>& visit) {
  visit(el);
  // Pre-order: each parent is visited before its children, and siblings in document order.
  for (auto* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) ForEachElement(c, visit);
}

// Every test shares the one package from LinkedPackage, so XML parsed by one test stays cached for
// the next; SetUp stops a test at once when loading recorded an error, printing that error.
class SkinLayout : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(package().error().empty()) << package().error(); }
  static SkinPackage& package() { return LinkedPackage(); }
  // Returns null both for a file absent from the archive and for one that fails to parse, since
  // Xml caches either case as a null document.
  static const XMLElement* Root(std::string_view file) {
    const tinyxml2::XMLDocument* doc = package().Xml(file);
    return doc ? doc->RootElement() : nullptr;
  }
  // Searches InstallMainWnd.xml with includes spliced in and returns the first element in walk
  // order whose name attribute matches, or null.
  static const XMLElement* MainFind(std::string_view name) {
    const XMLElement* root = Root("InstallMainWnd.xml");
    return root ? package().Find(root, name) : nullptr;
  }
};

TEST_F(SkinLayout, ArchiveIsSmallAndHoldsEveryLayout) {
  // The whole package travels inside the executable.
  EXPECT_LT(package().archiveSize(), 1024u * 1024u);
  // Root is non-null only when the entry exists and parses with a root element, so one check
  // covers both.
  const char* layouts[] = {"InstallMainWnd.xml", "InstallMainLayout.xml", "InstallSetting.xml",
                           "InstallRunning.xml", "License.xml",          "MessageBox.xml",
                           "MessageBox_down.xml", "transWnd.xml",        "font.xml",
                           "scrollbar.xml",      "InstallFinished.xml",  "InstallCustom.xml",
                           "configure/configure.xml"};
  for (const char* name : layouts) {
    EXPECT_NE(Root(name), nullptr) << name << " is missing or not well-formed";
  }
  EXPECT_TRUE(package().Has("scrollbar.bmp"));
}

TEST_F(SkinLayout, EveryXmlFileIsUtf8AndParses) {
  std::vector<std::string> bad;
  // The two checks are independent, so a file that is not UTF-8 and also fails to parse is
  // reported twice; the name comes from the entry list, so Bytes cannot return null here.
  for (const std::string& name : XmlEntries(package())) {
    if (!IsValidUtf8(*package().Bytes(name))) bad.push_back(name + ": not UTF-8");
    if (Root(name) == nullptr) bad.push_back(name + ": does not parse");
  }
  EXPECT_TRUE(bad.empty()) << Join(bad);
}

TEST_F(SkinLayout, IncludesNameArchiveFiles) {
  std::vector<std::string> bad;
  for (const std::string& name : XmlEntries(package())) {
    const XMLElement* root = Root(name);
    if (root == nullptr) continue;
    // Only Include elements written in this file are checked, but every XML entry is walked in
    // turn, so includes inside included files are covered too.
    ForEachElement(root, [&](const XMLElement* el) {
      const char* source = el->Attribute("source");
      if (std::strcmp(el->Name(), "Include") != 0) return;
      // A missing source attribute and a source naming no archive entry fail alike; the message
      // shows (no source) for the first.
      if (source == nullptr || !package().Has(source)) {
        bad.push_back(name + ": Include of " + (source ? source : "(no source)"));
      } else if (Root(source) == nullptr) {
        bad.push_back(name + ": Include of unparsable " + source);
      }
    });
  }
  EXPECT_TRUE(bad.empty()) << Join(bad);
}

// Image references of one element: attributes named *image, and those inside <Default value>.
std::vector<std::pair<std::string, std::string>> ImageAttributes(const XMLElement* el) {
  std::vector<std::pair<std::string, std::string>> out;
  // The attribute name is compared in lower case, so bkimage, normalimage and foreImage all match;
  // the value is kept as written.
  for (auto* a = el->FirstAttribute(); a; a = a->Next()) {
    if (EndsWith(Lower(a->Name()), "image")) out.emplace_back(a->Name(), a->Value());
  }
  // A Default element carries a whole attribute list in its value. For example, name="Button"
  // hotimage="b.png" yields the pair hotimage and b.png.
  if (std::strcmp(el->Name(), "Default") == 0 && el->Attribute("value")) {
    for (auto& [k, v] : ParseAttributeList(el->Attribute("value"))) {
      if (EndsWith(Lower(k), "image")) out.emplace_back(k, v);
    }
  }
  return out;
}

TEST_F(SkinLayout, ReferencedImagesExistDecodeAndHoldTheirSourceRectangles) {
  std::vector<std::string> bad;
  // Missing files are collected as normalized paths in a set, so a picture written with
  // backslashes in one file and slashes in another counts once.
  std::set<std::string> missing;
  std::size_t checked = 0;
  for (const std::string& name : XmlEntries(package())) {
    const XMLElement* root = Root(name);
    if (root == nullptr) continue;
    ForEachElement(root, [&](const XMLElement* el) {
      for (const auto& [attr, value] : ImageAttributes(el)) {
        auto ref = ParseImageAttribute(value);
        if (!ref) {
          // An empty attribute (moving image not set) is fine; a non-empty one must name a file.
          if (!value.empty()) bad.push_back(name + ": " + attr + " names no file: " + value);
          continue;
        }
        // An unquoted value is taken whole as a file name, so any stray word in an image attribute
        // ends up here as a missing file.
        const std::string* bytes = package().Bytes(ref->file);
        if (bytes == nullptr) {
          missing.insert(NormalizePath(ref->file));
          continue;
        }
        ++checked;
        ImageInfo info = DecodeImage(*bytes);
        if (!info.ok) {
          bad.push_back(name + ": " + ref->file + ": " + info.error);
          continue;
        }
        // Example: source='0,0,20,20' on a 16x16 picture fails because right 20 is greater than
        // width 16. A source that did not scan as four numbers has all sides -1 and fails on left
        // < 0.
        if (ref->hasSource && (ref->left < 0 || ref->top < 0 || ref->right <= ref->left || ref->bottom <= ref->top ||
                               ref->right > info.width || ref->bottom > info.height)) {
          bad.push_back(name + ": " + attr + " source outside " + ref->file + " (" + std::to_string(info.width) +
                        "x" + std::to_string(info.height) + "): " + value);
        }
      }
    });
  }
  // Guards against a walk that silently finds nothing: more than 20 references must have reached a
  // file in the archive, whether or not it then decoded.
  EXPECT_GT(checked, 20u);
  EXPECT_TRUE(bad.empty()) << Join(bad);
  // The running page declares five slide frames but the package ships three pictures; the window
  // counts the loadable ones and drops the rest. No other reference may dangle.
  const std::set<std::string> expectedMissing = {"skin/anima/4.png", "skin/anima/5.png"};
  EXPECT_EQ(missing, expectedMissing);
}

TEST_F(SkinLayout, ImagesTheProgramLoadsByNameAreShipped) {
  // Some names use backslashes as the program writes them; Bytes turns them into slashes before
  // the lookup, so both forms must reach the same stored entry.
  std::vector<std::string> names = {"skin/anima/1.png",          "skin/anima/2.png", "skin/anima/3.png",
                                    "skin/waiting.png",          "skin\\message_warn.png",
                                    "skin\\message_exclamation.png", "skin\\bkprogress.png", "skin\\bar.png"};
  for (int i = 0; i <= 20; ++i) {
    char frame[32];
    // The %.2d precision pads to two digits, giving bg00.png through bg20.png: twenty-one frames
    // for i from 0 to 20.
    std::snprintf(frame, sizeof frame, "skin/gif/bg%.2d.png", i);
    names.push_back(frame);
  }
  for (const std::string& name : names) {
    const std::string* bytes = package().Bytes(name);
    // ASSERT ends the test at the first missing name, so later names go unreported in that run.
    ASSERT_NE(bytes, nullptr) << name;
    EXPECT_TRUE(DecodeImage(*bytes).ok) << name;
  }
  // The frame count is the run of loadable pictures from 1; the shipped skin has three.
  EXPECT_FALSE(package().Has("skin/anima/4.png"));
  // Every image in the archive is readable, referenced or not.
  for (const auto& [name, bytes] : package().entries()) {
    // The extension match is case-sensitive and covers every entry, including pictures that no
    // layout names.
    if (EndsWith(name, ".png") || EndsWith(name, ".bmp")) {
      EXPECT_TRUE(DecodeImage(bytes).ok) << name;
    }
  }
}

TEST_F(SkinLayout, OnlyElementsTheKitBuilds) {
  // Tag names are compared exactly as written; each occurrence of an unknown tag is reported
  // separately.
  const std::set<std::string> known = {
      "Window",    "Include",   "Font",     "Default",  "VerticalLayout", "HorizontalLayout", "TabLayout",
      "Control",   "Label",     "Text",     "Button",   "Option",         "CheckBox",         "Combo",
      "ListLabelElement", "Edit", "RichEdit", "Progress",
      // registered with the control factory under these names
      "CProgressExUI", "COptionExUI", "CControlExUI"};
  std::vector<std::string> bad;
  for (const std::string& name : XmlEntries(package())) {
    const XMLElement* root = Root(name);
    if (root == nullptr) continue;
    ForEachElement(root, [&](const XMLElement* el) {
      // Include tags are checked as elements of the file that writes them; the included files get
      // their own turn in this loop.
      if (!known.count(el->Name())) bad.push_back(name + ": <" + el->Name() + ">");
    });
  }
  EXPECT_TRUE(bad.empty()) << Join(bad);
}

TEST_F(SkinLayout, FontTableAndFontReferences) {
  const XMLElement* fonts = Root("font.xml");
  ASSERT_NE(fonts, nullptr);
  std::set<int> ids;
  std::set<std::string> faces;
  for (auto* f = fonts->FirstChildElement("Font"); f; f = f->NextSiblingElement("Font")) {
    // A Font without a usable id reads as -1. That value is outside 0..27, so the id set then
    // differs from the expected one.
    const int id = f->IntAttribute("id", -1);
    // insert returns false in .second when the id is already present, which flags a duplicate.
    EXPECT_TRUE(ids.insert(id).second) << "font id " << id << " twice";
    // A Font with no name adds an empty face, so the face set then differs from the expected five.
    faces.insert(f->Attribute("name") ? f->Attribute("name") : "");
  }
  std::set<int> expectedIds;
  // Ids must be exactly 0 through 27, with no gap and no extra; duplicates are reported separately
  // by the check above.
  for (int i = 0; i <= 27; ++i) expectedIds.insert(i);
  EXPECT_EQ(ids, expectedIds);
  const std::set<std::string> expectedFaces = {"Tahoma", "Times New Roman", "Microsoft YaHei", "batang", "Meiryo UI"};
  EXPECT_EQ(faces, expectedFaces);

  std::vector<std::string> bad;
  for (const std::string& name : XmlEntries(package())) {
    const XMLElement* root = Root(name);
    if (root == nullptr || name == "font.xml") continue;
    ForEachElement(root, [&](const XMLElement* el) {
      for (const char* attr : {"font", "itemfont"}) {
        // Absent attributes are skipped. A present value that is not an integer reads as the
        // default -1 and is reported along with any out-of-range id.
        if (el->Attribute(attr) && !expectedIds.count(el->IntAttribute(attr, -1))) {
          bad.push_back(name + ": " + attr + "=" + el->Attribute(attr));
        }
      }
    });
  }
  EXPECT_TRUE(bad.empty()) << Join(bad);

  // Each window layout brings the font table into its own paint manager.
  for (const char* window : {"InstallMainWnd.xml", "MessageBox.xml", "MessageBox_down.xml", "transWnd.xml"}) {
    const XMLElement* root = Root(window);
    ASSERT_NE(root, nullptr) << window;
    bool includesFonts = false;
    // Only Include elements that are direct children of the root count. Attribute with a value
    // argument is non-null only when source equals font.xml exactly, so a spelling such as
    // ./font.xml would not count.
    for (auto* inc = root->FirstChildElement("Include"); inc; inc = inc->NextSiblingElement("Include")) {
      includesFonts |= inc->Attribute("source", "font.xml") != nullptr;
    }
    EXPECT_TRUE(includesFonts) << window;
  }
}

TEST_F(SkinLayout, MainWindowFrame) {
  const XMLElement* root = Root("InstallMainWnd.xml");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Name(), "Window");
  // The size is compared as a literal string, so different spacing, such as 650, 560, would fail.
  EXPECT_STREQ(root->Attribute("size"), "650,560");
  EXPECT_TRUE(root->BoolAttribute("showshadow"));
  int l = -1, t = -1, r = -1, b = -1;
  // sscanf returns the number of integers converted, so the caption must hold four comma-separated
  // numbers; only its bottom edge, 60, is pinned.
  ASSERT_EQ(std::sscanf(Attr(root, "caption"), "%d,%d,%d,%d", &l, &t, &r, &b), 4);
  EXPECT_EQ(b, 60);

  std::set<std::string> sources;
  // ForEachElement does not open included files, so only the includes written in
  // InstallMainWnd.xml itself are collected.
  ForEachElement(root, [&](const XMLElement* el) {
    if (std::strcmp(el->Name(), "Include") == 0 && el->Attribute("source")) sources.insert(el->Attribute("source"));
  });
  const std::set<std::string> expected = {"font.xml", "scrollbar.xml", "InstallMainLayout.xml",
                                          "configure/configure.xml"};
  EXPECT_EQ(sources, expected);
  // The product record is read from the window's own control tree.
  EXPECT_NE(MainFind("Product_config"), nullptr);
  EXPECT_NE(MainFind("Downloader_id"), nullptr);
}

TEST_F(SkinLayout, MainWindowControlsAreThereOnce) {
  const XMLElement* root = Root("InstallMainWnd.xml");
  ASSERT_NE(root, nullptr);
  std::map<std::string, int> names;
  package().Walk(root, [&](const XMLElement* el) {
    if (const char* n = el->Attribute("name")) ++names[n];
  });
  std::vector<std::string> twice;
  for (const auto& [name, count] : names) {
    if (count > 1) twice.push_back(name);
  }
  // A second control of the same name would hide the first from every lookup.
  EXPECT_TRUE(twice.empty()) << Join(twice);

  const char* lookedUp[] = {
      "main_tablayout", "install_file_path_edit", "install_progress", "install_label", "space_need", "space_free",
      "install_setting", "license_link", "license_checkbox", "agree_improvement_checkbox", "set_layout",
      "page_layout", "install_btn", "license_text", "license_text_layout", "language_combox",
      "select_language_text", "install_path_text", "browser_btn", "image_play", "backgroudlayout",
      "text_fail_advice", "start_app", "text_startshortcut", "retry_btn", "layout_install_ok",
      "layout_install_fail", "hor_option", "hor_banner",
      // clicked, re-texted or padded by name
      "closebtn", "minbtn", "install_closebtn", "install_minbtn", "extra_text", "layout_bottom_set",
      "logo_install_ok", "logo_install_fail"};
  // operator[] inserts 0 for a name never seen, so a missing control fails with 0 and a duplicated
  // one with its count.
  for (const char* name : lookedUp) EXPECT_EQ(names[name], 1) << name;

  // No finish-address labels ship; their presence would open an address after the install.
  for (const auto& [name, count] : names) EXPECT_NE(name.rfind("product_url_", 0), 0u) << name;
}

TEST_F(SkinLayout, PagesSitAtTheIndexesTheWindowSelects) {
  // Returns the names not found anywhere under page, includes followed. An empty vector means all
  // are present, and on failure EXPECT_EQ prints the absent ones.
  auto contains = [](const XMLElement* page, std::initializer_list<const char*> names) {
    std::vector<std::string> absent;
    for (const char* n : names) {
      if (package().Find(page, n) == nullptr) absent.push_back(n);
    }
    return absent;
  };

  const XMLElement* tabs = MainFind("main_tablayout");
  ASSERT_NE(tabs, nullptr);
  EXPECT_STREQ(tabs->Name(), "TabLayout");
  std::vector<std::string> pageFiles;
  for (auto* inc = tabs->FirstChildElement(); inc; inc = inc->NextSiblingElement()) {
    // A child that is not an Include is recorded by its tag name, so an inline page or a stray
    // Font would break the comparison below.
    pageFiles.push_back(inc->Attribute("source") ? inc->Attribute("source") : inc->Name());
  }
  EXPECT_EQ(pageFiles, (std::vector<std::string>{"InstallSetting.xml", "InstallRunning.xml", "License.xml"}));
  // Children replaces each Include with its file's top-level controls, so the three page files
  // must together yield exactly three controls, read in order as pages 0, 1 and 2.
  auto pages = package().Children(tabs);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(contains(pages[0], {"page_layout", "set_layout"}), std::vector<std::string>{});
  EXPECT_EQ(contains(pages[1], {"hor_banner", "hor_option", "install_label", "install_progress", "install_minbtn"}),
            std::vector<std::string>{});
  EXPECT_EQ(contains(pages[2], {"license_english"}), std::vector<std::string>{});

  const XMLElement* pageLayout = MainFind("page_layout");
  ASSERT_NE(pageLayout, nullptr);
  EXPECT_STREQ(pageLayout->Name(), "TabLayout");
  // Page 0 must hold the install button and licence agreement controls, and page 1 both result
  // layouts.
  auto inner = package().Children(pageLayout);
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(contains(inner[0], {"install_btn", "extra_text", "license_checkbox", "license_link", "install_setting"}),
            std::vector<std::string>{});
  EXPECT_EQ(contains(inner[1], {"layout_install_ok", "layout_install_fail", "start_app", "text_fail_advice",
                                "retry_btn"}),
            std::vector<std::string>{});
  const XMLElement* ok = MainFind("layout_install_ok");
  const XMLElement* fail = MainFind("layout_install_fail");
  ASSERT_TRUE(ok && fail);
  // These pin each control to its own result layout, which the page-level check above does not do.
  EXPECT_NE(package().Find(ok, "start_app"), nullptr);
  EXPECT_NE(package().Find(fail, "retry_btn"), nullptr);
  EXPECT_NE(package().Find(fail, "text_fail_advice"), nullptr);

  const XMLElement* setLayout = MainFind("set_layout");
  ASSERT_NE(setLayout, nullptr);
  EXPECT_STREQ(setLayout->Name(), "TabLayout");
  auto settings = package().Children(setLayout);
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(contains(settings[0], {"license_text"}), std::vector<std::string>{});
  EXPECT_EQ(contains(settings[1], {"language_combox", "install_file_path_edit", "browser_btn", "space_need",
                                   "space_free"}),
            std::vector<std::string>{});
}

TEST_F(SkinLayout, SlideShowAndProgressControls) {
  const XMLElement* banner = MainFind("hor_banner");
  ASSERT_NE(banner, nullptr);
  auto frames = package().Children(banner);
  ASSERT_EQ(frames.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    // NormalizePath lets the layout write either slash. Frames are numbered from 1, so index 0
    // uses 1.png and index 4 uses 5.png; 4.png and 5.png are the two the image test expects to be
    // missing.
    EXPECT_EQ(NormalizePath(Attr(frames[i], "bkimage")), "skin/anima/" + std::to_string(i + 1) + ".png");
    auto parts = package().Children(frames[i]);
    ASSERT_FALSE(parts.empty());
    // Only the first control of each frame is checked; it must be named anima_text_ followed by
    // the same number.
    EXPECT_STREQ(Attr(parts[0], "name"), ("anima_text_" + std::to_string(i + 1)).c_str());
  }

  // The window removes dots by their index in this container, so it holds the five dots only.
  const XMLElement* dots = MainFind("hor_option");
  ASSERT_NE(dots, nullptr);
  auto options = package().Children(dots);
  ASSERT_EQ(options.size(), 5u);
  int selected = 0;
  for (const XMLElement* dot : options) {
    EXPECT_STREQ(dot->Name(), "COptionExUI");
    EXPECT_STREQ(Attr(dot, "group"), "image_play_option");
    // BoolAttribute defaults to false, so a dot without selected counts as unselected; exactly one
    // must start selected.
    selected += dot->BoolAttribute("selected") ? 1 : 0;
  }
  EXPECT_EQ(selected, 1);

  struct Custom {
    const char* name;
    const char* tag;
  };
  // Each of these controls must use the custom tag listed with it, since a stock tag would build a
  // different control class.
  for (const Custom& c : {Custom{"install_progress", "CProgressExUI"}, Custom{"install_setting", "COptionExUI"},
                          Custom{"logo_install_ok", "CControlExUI"}, Custom{"logo_install_fail", "CControlExUI"}}) {
    const XMLElement* el = MainFind(c.name);
    ASSERT_NE(el, nullptr) << c.name;
    EXPECT_STREQ(el->Name(), c.tag) << c.name;
  }
  // install_progress was asserted non-null in the loop above, so it can be read directly here; a
  // missing min or max reads as -1 and fails.
  const XMLElement* progress = MainFind("install_progress");
  EXPECT_EQ(progress->IntAttribute("min", -1), 0);
  EXPECT_EQ(progress->IntAttribute("max", -1), 100);
}

TEST_F(SkinLayout, LanguageComboOffersEveryLanguageCode) {
  const XMLElement* combo = MainFind("language_combox");
  ASSERT_NE(combo, nullptr);
  std::vector<std::string> codes;
  for (auto* item = combo->FirstChildElement(); item; item = item->NextSiblingElement()) {
    // The vector is compared in order, so the combo's item order is fixed as well as its contents.
    codes.push_back(Attr(item, "userdata"));
    EXPECT_STRNE(Attr(item, "text"), "") << codes.back();
  }
  const std::vector<std::string> expected = {"en", "ja", "zh-cn", "es", "de", "fr", "ru", "pt", "ar", "it",
                                             "zh-tw", "ko", "nl", "id", "tr", "hi", "th", "my", "se", "cz"};
  EXPECT_EQ(codes, expected);

  // Filtering by the product's language list must leave at least those entries.
  const XMLElement* list = MainFind("Language_str");
  ASSERT_NE(list, nullptr);
  // The list is split on '#': for example, en#ja#zh-cn gives three codes. An empty text gives
  // none, and a leading or doubled '#' gives an empty code that cannot match.
  std::stringstream offered(Attr(list, "text"));
  for (std::string code; std::getline(offered, code, '#');) {
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  }
}

TEST_F(SkinLayout, MessageBoxLayouts) {
  for (const char* file : {"MessageBox.xml", "MessageBox_down.xml"}) {
    SCOPED_TRACE(file);
    const XMLElement* root = Root(file);
    ASSERT_NE(root, nullptr);
    // Both message layouts must carry the same literal size string.
    EXPECT_STREQ(root->Attribute("size"), "452,190");
    for (const char* name : {"closebtn", "btn_yes", "btn_no", "msg_describe", "msg_question", "iconimage"}) {
      EXPECT_NE(package().Find(root, name), nullptr) << name;
    }
    const XMLElement* question = package().Find(root, "msg_question");
    ASSERT_NE(question, nullptr);
    // visible defaults to true here, so it must be written as false. The height must be written as
    // 0, since a missing height reads as -1.
    EXPECT_FALSE(question->BoolAttribute("visible", true));
    EXPECT_EQ(question->IntAttribute("height", -1), 0);
  }
  const XMLElement* icon = package().Find(Root("MessageBox.xml"), "iconimage");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(NormalizePath(Attr(icon, "bkimage")), "skin/message_warn.png");
  // The component notice has one button, hidden by its layout.
  const XMLElement* second = package().Find(Root("MessageBox_down.xml"), "btn_no");
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->BoolAttribute("visible", true));
  // The down variant's message text is written in the layout itself and must not be empty.
  EXPECT_STRNE(Attr(package().Find(Root("MessageBox_down.xml"), "msg_describe"), "text"), "");
}

TEST_F(SkinLayout, StartUpAnimationWindow) {
  const XMLElement* root = Root("transWnd.xml");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Attribute("size"), "320,320");
  EXPECT_NE(package().Find(root, "foreImage"), nullptr);
  EXPECT_NE(package().Find(root, "version"), nullptr);
  // Children drops Font, Default and Image and expands includes, so layers[0] is the window's
  // first control; its backdrop must be waiting.png.
  auto layers = package().Children(root);
  ASSERT_FALSE(layers.empty());
  EXPECT_EQ(NormalizePath(Attr(layers[0], "bkimage")), "skin/waiting.png");
}

}  // namespace
}  // namespace skintest
