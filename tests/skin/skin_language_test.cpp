// Language files, licence texts and the embedded product record of the linked skin archive.
#include <gtest/gtest.h>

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

// One entry per UI language: the language file's stem and the name of its licence control.
struct Language {
  const char* stem;     // language file "language_<stem>.xml"
  const char* licence;  // licence control name
};

// Indexed by the UI language value 0..19.
const Language kLanguages[] = {
    {"english", "license_english"},         {"japanese", "license_japanese"},
    {"chinese", "license_chinese"},         {"spanish", "license_spanish"},
    {"german", "license_german"},           {"french", "license_french"},
    {"russian", "license_russian"},         {"portuguese", "license_portuguese"},
    {"arabic", "license_arabic"},           {"italiano", "license_italiano"},
    {"chinesetrad", "license_chinesetrad"}, {"korean", "license_korean"},
    {"nederland", "license_nederlands"},    {"indonesian", "license_indonesian"},
    {"turkish", "license_turkish"},         {"hindi", "license_hindi"},
    {"thai", "license_thai"},               {"malay", "license_malay"},
    {"swedish", "license_swedish"},         {"czech", "license_czech"},
};

// Every key must appear exactly once in the install_page group, and no other key may appear there.
const std::vector<std::string> kInstallPageKeys = {
    "select_language_text", "install_btn", "install_setting", "license_link", "browser_btn", "space_need",
    "space_free", "install_label", "install_path_text", "install_minbtn", "install_closebtn", "finish_label",
    "start_app", "agree_improvement", "extra_text", "text_fail_retry", "retry_btn", "text_fail_advice",
    "label_install_ok", "label_install_fail", "anima_text_1", "anima_text_2", "anima_text_3", "anima_text_4",
    "anima_text_5"};

// The same rule holds for the message_page group.
const std::vector<std::string> kMessagePageKeys = {
    "ClickShortcutToLaunchText", "FinshDesText", "FinshQueText", "ReplaceDesText", "ReplaceQueText",
    "CancelDesText", "CancelQueText", "AppExistDesText", "AppExistQueText", "PathErrorDesText",
    "PathErrorQueText", "YesText", "NoText", "ContinueText", "ReplaceText", "CancelText",
    "InstallRunTimeOutDesText", "InstallRunTimeOutQueText", "MD5FailDesText", "MD5FailQueText", "UrlFailDexText",
    "UrlFailQueText", "InternetFailDesText", "InternetFailQueText", "InternetTimeoutDesText",
    "InternetTimeoutQueText", "ConfirmText", "NoEnoughSpaceDesText", "OkButtonText", "NotSupportCountryText"};

// Example: stem "chinese" gives "language/language_chinese.xml".
std::string FileOf(const Language& lang) { return std::string("language/language_") + lang.stem + ".xml"; }

// Kit markup: {a}..{/a}, {f 3}..{/f}, {c #FF0000}..{/c}, {u}..{/u} and friends must nest and close.
// Returns an error text, empty when sound; counts the links.
std::string CheckMarkup(const std::string& text, int* links) {
  // Letters of the tags still open, innermost last.
  std::vector<char> open;
  *links = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tags are skipped whole, so a '}' found here belongs to no tag.
    if (text[i] == '}') return "stray '}'";
    if (text[i] != '{') continue;
    const std::size_t end = text.find('}', i);
    if (end == std::string::npos) return "unclosed '{'";
    const std::string tag = text.substr(i + 1, end - i - 1);
    // Jumping to the closing brace lets the loop's ++i resume after the tag.
    i = end;
    if (tag.empty()) return "empty tag";
    if (tag[0] == '/') {
      // A closing tag must be two characters and match the innermost open tag: "{a}x{/f}" is
      // misplaced.
      if (tag.size() != 2 || open.empty() || open.back() != tag[1]) return "misplaced {" + tag + "}";
      open.pop_back();
    } else if (std::strchr("abcfisu", tag[0]) != nullptr && (tag.size() == 1 || tag[1] == ' ')) {
      open.push_back(tag[0]);
      if (tag[0] == 'a') ++*links;
    } else if (std::strchr("npxy", tag[0]) == nullptr) {
      return "unknown tag {" + tag + "}";
    }
  }
  // Only the innermost tag left open is named.
  return open.empty() ? "" : std::string("unclosed {") + open.back() + "}";
}

// A floating conversion with no length or with l, both of which read a double; "%.1Lf" would read
// a long double and fails.
bool IsFloating(const Conversion& c) {
  return std::strchr("fFeEgGaA", c.type) != nullptr && (c.length.empty() || c.length == "l");
}

class SkinLanguage : public ::testing::Test {
 protected:
  // Each test stops at once if the linked archive failed to load.
  void SetUp() override { ASSERT_TRUE(package().error().empty()) << package().error(); }
  static SkinPackage& package() { return LinkedPackage(); }

  // The two groups of a language file, label name -> texts (all of them, to see duplicates).
  struct Groups {
    bool structured = false;
    std::map<std::string, std::vector<std::string>> install;
    std::map<std::string, std::vector<std::string>> message;
  };
  // Leaves structured false when the file is missing, when the root holds more or fewer than one
  // layout, or when either group ends up empty.
  static Groups Read(const Language& lang) {
    Groups g;
    const tinyxml2::XMLDocument* doc = package().Xml(FileOf(lang));
    if (doc == nullptr) return g;
    // root layout > one layout (named by the language) > the two groups
    const XMLElement* root = doc->RootElement();
    const XMLElement* only = root->FirstChildElement();
    if (only == nullptr || only->NextSiblingElement() != nullptr) return g;
    for (auto* group = only->FirstChildElement(); group; group = group->NextSiblingElement()) {
      const char* name = Attr(group, "name");
      // Groups with other names are skipped.
      auto* target = std::strcmp(name, "install_page") == 0   ? &g.install
                     : std::strcmp(name, "message_page") == 0 ? &g.message
                                                              : nullptr;
      if (target == nullptr) continue;
      for (auto* label = group->FirstChildElement(); label; label = label->NextSiblingElement()) {
        // Elements other than Label are skipped; repeated names collect every text, so duplicates
        // stay visible.
        if (std::strcmp(label->Name(), "Label") != 0) continue;
        (*target)[Attr(label, "name")].push_back(Attr(label, "text"));
      }
    }
    g.structured = !g.install.empty() && !g.message.empty();
    return g;
  }
};

// Reports, for each wanted key, whether it is missing, repeated or empty (only extra_text may be
// empty), then names any key not on the list.
std::vector<std::string> KeyProblems(const std::map<std::string, std::vector<std::string>>& group,
                                     const std::vector<std::string>& keys) {
  std::vector<std::string> problems;
  const std::set<std::string> wanted(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    auto it = group.find(key);
    if (it == group.end()) {
      problems.push_back("missing " + key);
    } else if (it->second.size() != 1) {
      problems.push_back("duplicate " + key);
    } else if (it->second[0].empty() && key != "extra_text") {
      problems.push_back("empty " + key);
    }
  }
  for (const auto& [key, texts] : group) {
    if (!wanted.count(key)) problems.push_back("unexpected " + key);
  }
  return problems;
}

TEST_F(SkinLanguage, EveryFileCarriesEveryKeyOnce) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(FileOf(lang));
    ASSERT_NE(package().Xml(FileOf(lang)), nullptr) << "missing or not well-formed";
    Groups g = Read(lang);
    ASSERT_TRUE(g.structured) << "expected one layout holding install_page and message_page";
    EXPECT_EQ(KeyProblems(g.install, kInstallPageKeys), std::vector<std::string>{});
    EXPECT_EQ(KeyProblems(g.message, kMessagePageKeys), std::vector<std::string>{});
  }
}

TEST_F(SkinLanguage, FormatsTheWindowFillsAreSafe) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(FileOf(lang));
    Groups g = Read(lang);
    ASSERT_TRUE(g.structured);
    // The window formats these with one double; anything else would read a missing argument.
    const std::string spaceFree = g.install["space_free"].at(0);
    FormatScan free = ScanPrintfFormat(spaceFree);
    EXPECT_TRUE(free.valid) << spaceFree;
    ASSERT_EQ(free.conversions.size(), 1u) << spaceFree;
    EXPECT_TRUE(IsFloating(free.conversions[0])) << spaceFree;
    // The precision must be ".1", one decimal as in "%.1fGB".
    EXPECT_EQ(free.conversions[0].precision, ".1") << spaceFree;

    const std::string label = g.install["install_label"].at(0);
    // The progress text must keep "%0.f%%": a percentage with no decimals followed by a literal
    // percent sign.
    EXPECT_NE(label.find("%0.f%%"), std::string::npos) << label;
    FormatScan progress = ScanPrintfFormat(label);
    EXPECT_TRUE(progress.valid) << label;
    ASSERT_EQ(progress.conversions.size(), 1u) << label;
    EXPECT_TRUE(IsFloating(progress.conversions[0])) << label;

    // Shown as written, yet passed through the formatter with the product size: no conversions.
    const std::string need = g.install["space_need"].at(0);
    FormatScan needScan = ScanPrintfFormat(need);
    EXPECT_TRUE(needScan.valid && needScan.conversions.empty()) << need;
  }
}

TEST_F(SkinLanguage, MarkupClosesAndLinksMatchTheirHandlers) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(FileOf(lang));
    Groups g = Read(lang);
    ASSERT_TRUE(g.structured);
    for (auto* group : {&g.install, &g.message}) {
      for (const auto& [key, texts] : *group) {
        int links = 0;
        // Only the first text of each key is checked; duplicates are reported by the key test.
        EXPECT_EQ(CheckMarkup(texts.at(0), &links), "") << key << ": " << texts.at(0);
      }
    }
    // license_link: link 0 opens the privacy page, link 1 the terms; the failure advice has one link.
    int links = 0;
    CheckMarkup(g.install["license_link"].at(0), &links);
    EXPECT_EQ(links, 2);
    CheckMarkup(g.install["text_fail_advice"].at(0), &links);
    EXPECT_EQ(links, 1);
  }
}

TEST_F(SkinLanguage, InstallPageKeysNameWindowControls) {
  const tinyxml2::XMLDocument* main = package().Xml("InstallMainWnd.xml");
  ASSERT_NE(main, nullptr);
  for (const std::string& key : kInstallPageKeys) {
    // An install key with no matching control in the main window would change no text.
    EXPECT_NE(package().Find(main->RootElement(), key), nullptr) << key << " would re-text nothing";
  }
}

TEST_F(SkinLanguage, LicenceTextsForTheFirstElevenLanguagesOnly) {
  const tinyxml2::XMLDocument* doc = package().Xml("License.xml");
  ASSERT_NE(doc, nullptr);
  std::set<std::string> found;
  package().Walk(doc->RootElement(), [&](const XMLElement* el) {
    const char* name = el->Attribute("name");
    // Only names starting "license_" count, except the page itself.
    if (name == nullptr || std::strncmp(name, "license_", 8) != 0 || std::strcmp(name, "license_page") == 0) return;
    found.insert(name);
    EXPECT_STREQ(el->Name(), "RichEdit") << name;
    // A licence text must be longer than 200 characters.
    EXPECT_GT(std::strlen(Attr(el, "text")), 200u) << name;
  });
  std::set<std::string> expected;
  // Indices 0 to 10 are the languages that must have a licence control.
  for (int i = 0; i <= 10; ++i) expected.insert(kLanguages[i].licence);
  EXPECT_EQ(found, expected);

  // Later languages keep the previous licence text; no control of theirs may exist anywhere.
  const tinyxml2::XMLDocument* main = package().Xml("InstallMainWnd.xml");
  ASSERT_NE(main, nullptr);
  // Indices 11 to 19 must have no licence control in the main window.
  for (int i = 11; i < 20; ++i) EXPECT_EQ(package().Find(main->RootElement(), kLanguages[i].licence), nullptr);
}

TEST_F(SkinLanguage, ProductRecordShipsItsValues) {
  const std::string* bytes = package().Bytes("configure/configure.xml");
  ASSERT_NE(bytes, nullptr);
  // The record must start with the UTF-8 byte order mark.
  EXPECT_EQ(bytes->substr(0, 3), "\xEF\xBB\xBF");
  const tinyxml2::XMLDocument* doc = package().Xml("configure/configure.xml");
  ASSERT_NE(doc, nullptr);
  const XMLElement* group = package().Find(doc->RootElement(), "Product_config");
  ASSERT_NE(group, nullptr);
  // The default is true, so a missing visible attribute fails.
  EXPECT_FALSE(group->BoolAttribute("visible", true));

  std::map<std::string, std::vector<std::string>> values;
  // All labels are collected per name so a repeated value is caught below.
  for (auto* label = group->FirstChildElement("Label"); label; label = label->NextSiblingElement("Label")) {
    values[Attr(label, "name")].push_back(Attr(label, "text"));
  }
  const std::map<std::string, std::string> shipped = {
      {"Language_str", "en#ja#zh-cn#es#de#fr#ru#pt#ar#it#zh-tw#ko#th#my"},
      {"ForbidCountries", "CN"},
      {"theme_color", "#FF4C69FF"},
      {"Gif_duration", "3"},
  };
  for (const auto& [key, value] : shipped) {
    // ASSERT before indexing, so a missing key cannot read past an empty list.
    ASSERT_EQ(values[key].size(), 1u) << key;
    EXPECT_EQ(values[key][0], value) << key;
  }
}

}  // namespace
}  // namespace skintest
