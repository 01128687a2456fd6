// Where layouts put their controls: a table of small layouts with the rectangles they must give,
// and the package's own main window at its shipped size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/dialog_builder.h"
#include "kit/paint_manager.h"
#include "platform/resource.h"

// Found by argument lookup, so failures print rectangles as numbers.
std::ostream& operator<<(std::ostream& os, const UiRect& r) {
  // The rectangle is printed as {left,top,right,bottom}.
  return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

// The name of a control, and the rectangle that GetPos must return for it after layout.
struct Expect {
  const wchar_t* name;
  UiRect rc;
};

// The title is printed with every failure. The XML is a fragment that gets wrapped in a Window
// element. The client size is what the manager lays out into.
struct LayoutCase {
  const char* title;
  UiSize client;
  const char* xml;
  std::vector<Expect> expect;
};

// Worked example for the first case. Height 101 minus the fixed 20 leaves 81 for the two flexible
// children: b gets 40 (20 to 60) and c gets 41 (60 to 101). In the caption band, the fixed widths
// plus their paddings total 56+412+34+45=547 of 650, so the gap fills the remaining 103 (468 to
// 571). In the centred case, the button starts at (650-260)/2=195.
const LayoutCase kCases[] = {
    {"vertical: fixed heights keep theirs, the rest share what is left, odd pixels to the last",
     {100, 101},
     "<VerticalLayout><Control name='a' height='20'/><Control name='b'/><Control name='c'/></VerticalLayout>",
     {{L"a", {0, 0, 100, 20}}, {L"b", {0, 20, 100, 60}}, {L"c", {0, 60, 100, 101}}}},
    {"vertical: padding moves and shrinks a child, childpadding separates, fixed width stays left",
     {200, 100},
     "<VerticalLayout childpadding='5'><Control name='a' height='10' padding='4,3,6,2'/>"
     "<Control name='b' width='50'/></VerticalLayout>",
     {{L"a", {4, 3, 194, 13}}, {L"b", {0, 20, 50, 100}}}},
    {"horizontal: the caption band of the main window",
     {650, 60},
     "<HorizontalLayout height='60'><Control name='logo' width='36' height='36' padding='20,12,0,0'/>"
     "<Label name='title' width='400' padding='12,0,0,0'/><Control name='gap'/>"
     "<Button name='min' width='30' height='30' padding='0,15,4,0'/>"
     "<Button name='close' width='30' height='30' padding='0,15,15,0'/></HorizontalLayout>",
     {{L"logo", {20, 12, 56, 48}},
      {L"title", {68, 0, 468, 60}},
      {L"gap", {468, 0, 571, 60}},
      {L"min", {571, 15, 601, 45}},
      {L"close", {605, 15, 635, 45}}}},
    {"horizontal: centred between two flexible fillers",
     {650, 52},
     "<HorizontalLayout><Control/><Button name='btn' width='260' height='52'/><Control/></HorizontalLayout>",
     {{L"btn", {195, 0, 455, 52}}}},
    {"inset shrinks the room of every child",
     {300, 200},
     "<VerticalLayout inset='40,18,40,10'><HorizontalLayout name='row' height='32'>"
     "<Label name='l' width='150'/><Control name='r'/></HorizontalLayout></VerticalLayout>",
     {{L"row", {40, 18, 260, 50}}, {L"l", {40, 18, 190, 50}}, {L"r", {190, 18, 260, 50}}}},
    {"hidden children take no room",
     {100, 100},
     "<VerticalLayout><Control name='a' height='30' visible='false'/><Control name='b' height='30'/>"
     "<Control name='c'/></VerticalLayout>",
     {{L"b", {0, 0, 100, 30}}, {L"c", {0, 30, 100, 100}}}},
    {"fixed sizes beyond the room keep their size; flexible ones get nothing",
     {100, 50},
     "<VerticalLayout><Control name='a' height='40'/><Control name='b' height='40'/><Control name='c'/>"
     "</VerticalLayout>",
     {{L"a", {0, 0, 100, 40}}, {L"b", {0, 40, 100, 80}}, {L"c", {0, 80, 100, 80}}}},
    {"float: placed by pos from the parent's corner, outside the flow",
     {650, 300},
     "<VerticalLayout name='frame'><Control name='flow' height='100'/>"
     "<HorizontalLayout name='band' float='true' pos='0,276,650,284'><Control/>"
     "<HorizontalLayout name='dots' width='116' childpadding='4'><Control name='d1' width='20'/>"
     "<Control name='d2' width='20'/></HorizontalLayout><Control/></HorizontalLayout>"
     "<Control name='after' height='10'/></VerticalLayout>",
     {{L"flow", {0, 0, 650, 100}},
      {L"after", {0, 100, 650, 110}},
      {L"band", {0, 276, 650, 284}},
      {L"dots", {267, 276, 383, 284}},
      {L"d1", {267, 276, 287, 284}},
      {L"d2", {291, 276, 311, 284}}}},
    {"container: every child gets the whole inner room, fixed sizes from its top left",
     {100, 80},
     "<Container inset='10,10,10,10'><Control name='a'/><Control name='b' width='20' height='30' padding='5,5,0,0'/>"
     "</Container>",
     {{L"a", {10, 10, 90, 70}}, {L"b", {15, 15, 35, 45}}}},
    {"tab: the selected page gets the room",
     {100, 100},
     "<TabLayout name='tabs' selectedid='1' inset='0,10,0,0'><Control name='p0'/><Control name='p1'/></TabLayout>",
     {{L"p1", {0, 10, 100, 100}}}},
};

class LayoutArithmetic : public ::testing::TestWithParam<LayoutCase> {};

// Each case is built into a fresh manager, given its client size and laid out, and then every
// expected control is looked up by name.
TEST_P(LayoutArithmetic, PlacesEveryControl) {
  const LayoutCase& c = GetParam();
  CDialogBuilder builder;
  CPaintManagerUI manager;
  // The fragment is wrapped in a Window element, as the skin files are.
  auto root = builder.CreateFromXml(std::string("<Window>") + c.xml + "</Window>", &manager);
  // When nothing is built, GetLastError says why.
  ASSERT_TRUE(root) << builder.GetLastError();
  manager.AttachDialog(std::move(root));
  manager.SetClientSize(c.client);
  manager.Layout();
  for (const Expect& e : c.expect) {
    CControlUI* control = manager.FindControl(e.name);
    ASSERT_TRUE(control) << c.title;
    // The wide name is narrowed by copying each character, which gives a readable message only for
    // ASCII names like these.
    EXPECT_EQ(control->GetPos(), e.rc) << c.title << ": " << std::string(e.name, e.name + wcslen(e.name));
  }
}

// Each entry of kCases runs as its own instance of PlacesEveryControl.
INSTANTIATE_TEST_SUITE_P(Table, LayoutArithmetic, ::testing::ValuesIn(kCases));

// No selectedid is given, so page 0 starts out selected, and only its button is shown and hit.
TEST(LayoutArithmeticTab, SwitchingPagesShowsAndLaysOutTheOther) {
  CDialogBuilder builder;
  CPaintManagerUI manager;
  manager.AttachDialog(builder.CreateFromXml(
      "<TabLayout name='tabs'><VerticalLayout name='p0'><Button name='b0' height='20'/></VerticalLayout>"
      "<VerticalLayout name='p1'><Button name='b1' height='20' padding='0,5,0,0'/></VerticalLayout></TabLayout>",
      &manager));
  manager.SetClientSize({100, 100});
  manager.Layout();
  auto* tabs = kitcast<CTabLayoutUI>(manager.FindControl(L"tabs"), L"TabLayout");
  ASSERT_TRUE(tabs);
  EXPECT_TRUE(manager.FindControl(L"b0")->IsShown());
  EXPECT_FALSE(manager.FindControl(L"b1")->IsShown());
  // Hit-testing at (50,10) lands inside b0, at {0,0,100,20}.
  EXPECT_EQ(manager.FindControl(UiPoint{50, 10}), manager.FindControl(L"b0"));

  EXPECT_TRUE(tabs->SelectItem(1));
  // Index 2 is past the last page, so selection fails and page 1 stays selected.
  EXPECT_FALSE(tabs->SelectItem(2)) << "no such page";
  // Positions are recomputed only by Layout, so it must run after the switch and before GetPos is
  // checked.
  manager.Layout();
  EXPECT_FALSE(manager.FindControl(L"b0")->IsShown());
  // The top padding of 5 plus the height of 20 gives {0,5,100,25}.
  EXPECT_EQ(manager.FindControl(L"b1")->GetPos(), (UiRect{0, 5, 100, 25}));
  // The same point now hits b1, because the hidden page no longer takes part in hit-testing.
  EXPECT_EQ(manager.FindControl(UiPoint{50, 10}), manager.FindControl(L"b1"));
}

// The package's main window, built from the program's own skin at its shipped size.
TEST(LayoutArithmeticSkin, MainWindowPlacesItsControls) {
  // The skin embedded in the program, looked up by resource type and id.
  const platform::ResourceBytes bytes = platform::FindResource("ZIPRES", 138);
  ASSERT_TRUE(CPaintManagerUI::SetResourceZip(bytes.data, bytes.size));
  CDialogBuilder builder;
  CPaintManagerUI manager;
  manager.AttachDialog(builder.Create(L"InstallMainWnd.xml", &manager));
  ASSERT_TRUE(manager.GetRoot()) << builder.GetLastError();
  // The initial size comes from the window's size attribute.
  EXPECT_EQ(manager.GetInitSize(), (UiSize{650, 560}));
  manager.SetClientSize(manager.GetInitSize());
  manager.Layout();
  // The close button sits where the caption-band case puts it. The install button is centred like
  // the button in the filler case, at 195 to 455.
  const Expect expect[] = {
      {L"closebtn", {605, 15, 635, 45}},
      {L"install_btn", {195, 180, 455, 232}},
      {L"page_layout", {0, 60, 650, 371}},
      {L"set_layout", {0, 371, 650, 571}},
      {L"language_combox", {190, 389, 450, 421}},
  };
  for (const Expect& e : expect) {
    CControlUI* control = manager.FindControl(e.name);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->GetPos(), e.rc) << std::string(e.name, e.name + wcslen(e.name));
  }
  // The caption is the top 60 pixels across the whole width.
  EXPECT_EQ(manager.GetCaptionRect(), (UiRect{0, 0, 650, 60}));
  EXPECT_TRUE(manager.IsCaptionAt({300, 30})) << "the title band drags the window";
  // The point (620,30) lies inside closebtn {605,15,635,45}, so a control over the band takes the
  // point away from the caption.
  EXPECT_FALSE(manager.IsCaptionAt({620, 30})) << "but not through the close button";
  // Term drops the embedded zip, so later tests start without a skin.
  CPaintManagerUI::Term();
}

}  // namespace
