// The message box driven as a person would: inside its modal run, next to an owner window that
// records what the box posts to it.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/automation.h"
#include "kit/language_file.h"
#include "kit/paint_manager.h"
#include "support/log_capture.h"
#include "ui/message_box_wnd.h"
#include "ui_fixture.h"

namespace {

using Step = std::function<void(CUiAutomation& ui, MessageBoxWnd& box, uitest::RecordingOwner& owner)>;

// Outcome of one RunBox call. result stays -1 only if the owner could not be created, because the
// ASSERT leaves the lambda before ShowModal.
struct BoxRun {
  int result = -1;
  bool stillOpen = false;  // the step did not close the box
  bool ownerShown = false;
  bool ownerMinimized = false;
  std::vector<unsigned> ownerMessages;
};

// Defaults are an owned box, no auto-run, English and a normally shown owner. Tests change single
// fields with designated initialisers.
struct BoxOptions {
  bool withOwner = true;
  bool autoRun = false;
  EnumLanguage language = LANGUAGE_ENGLISH;
  bool ownerMinimized = false;
};

// Shows a box of the type (modal to a recording owner unless told otherwise) and runs `step` in
// its modal run; a box the step leaves open is ended with -1.
BoxRun RunBox(EnumMsgType type, const BoxOptions& options, const Step& step) {
  BoxRun run;
  uitest::OnUiThread([&] {
    uitest::RecordingOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, L"Owner", 0, 0, 650, 360));
    owner.ShowWindow();
    if (options.ownerMinimized) owner.Minimize();
    // The auto-run callback reads options.autoRun each time the box asks. It holds a reference
    // that is valid while RunBox runs.
    MessageBoxWnd box(type, options.language, [&options] { return options.autoRun; });
    // The step is queued on the owner's loop, so it runs only once ShowModal's modal loop is
    // pumping with the box created.
    uitest::WhenLoopRuns(owner, [&] {
      CUiAutomation ui(box);
      step(ui, box, owner);
      // Queued behind whatever the step posted, so the box's own close request comes first.
      uitest::WhenLoopRuns(owner, [&] {
        // If the step already closed the box, nothing is left to do. Otherwise the box is marked
        // still open and ended with -1, so every run returns instead of waiting forever.
        if (!box.IsWindow()) return;
        run.stillOpen = true;
        box.DestroyWindow(-1);
      });
    });
    // With withOwner false the box gets nullptr, but the owner window still exists. Tests can then
    // check that nothing reached it and that its minimised state was kept.
    run.result = box.ShowModal(options.withOwner ? &owner : nullptr);
    // Messages the box posted to the owner while closing arrive only after the modal loop ends, so
    // they are delivered here before messages are copied.
    CMessageLoop::Current().PumpPending();
    run.ownerMessages = owner.messages;
    run.ownerShown = owner.GetNativeWindow()->IsVisible();
    run.ownerMinimized = owner.GetNativeWindow()->IsMinimized();
  });
  return run;
}

// Uses EXPECT rather than ASSERT, so a failed click still leads to the box being ended with -1.
// The control name is narrowed one character at a time for the failure message, which suits ASCII
// names.
Step Click(const wchar_t* control) {
  return [control](CUiAutomation& ui, MessageBoxWnd&, uitest::RecordingOwner&) {
    EXPECT_TRUE(ui.Click(control)) << "cannot click " << std::string(control, control + std::wcslen(control));
  };
}

const std::vector<unsigned> kNothing;
const std::vector<unsigned> kDeletePackage = {WM_DELETE_PACKAGE};
const std::vector<unsigned> kCloseRequest = {kUiMsgClose};

class MessageBoxOnLinkedSkin : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(uitest::UseLinkedSkin()); }
  void TearDown() override { CPaintManagerUI::Term(); }

  // The English file is loaded once for the whole test program. A null key gives "", which matches
  // kinds that set no text; an absent key gives "<missing>", so it fails.
  static std::wstring English(const wchar_t* key) {
    static const std::optional<LanguageTexts> texts = LoadLanguageFile(L"language\\language_english.xml");
    if (!key || !texts || !texts->messagePage) return L"";
    return FindLanguageText(*texts->messagePage, key).value_or(L"<missing>");
  }
};

// Yes gives 1, and close or No gives 2, except the cancel question, where closing also gives 1.
// Only the install-timeout and MD5 kinds post WM_DELETE_PACKAGE, on either answer. Only Cancel/No
// and QuietClose/Yes hide the owner.
TEST_F(MessageBoxOnLinkedSkin, EachClickHasTheOutcomeOfItsKind) {
  struct Case {
    EnumMsgType type;
    const wchar_t* control;
    int result;
    const std::vector<unsigned>& posted;
    bool hidesBoxAndOwner;
  };
  const Case cases[] = {
      {MsgInstallTimeout, L"closebtn", 2, kDeletePackage, false},
      {MsgInstallTimeout, L"btn_yes", 1, kDeletePackage, false},
      {MsgMd5Fail, L"closebtn", 2, kDeletePackage, false},
      {MsgMd5Fail, L"btn_yes", 1, kDeletePackage, false},
      {MsgUrlFail, L"closebtn", 2, kNothing, false},
      {MsgInternetFail, L"btn_yes", 1, kNothing, false},
      {MsgInternetTimeout, L"closebtn", 2, kNothing, false},
      {MsgCancel, L"closebtn", 1, kNothing, false},  // closing the question means go on
      {MsgCancel, L"btn_yes", 1, kNothing, false},
      {MsgCancel, L"btn_no", 2, kNothing, true},
      {MsgQuietClose, L"closebtn", 2, kNothing, false},
      {MsgQuietClose, L"btn_yes", 1, kNothing, true},
      {MsgQuietClose, L"btn_no", 2, kNothing, false},
      {MsgReplace, L"btn_no", 2, kNothing, false},
      {MsgAppExist, L"closebtn", 2, kNothing, false},
      {MsgClickShortcut, L"btn_yes", 1, kNothing, false},
      {MsgNetFramework, L"btn_yes", 1, kNothing, false},
      {MsgSpare, L"btn_no", 2, kNothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " "
                                    << std::string(c.control, c.control + std::wcslen(c.control)));
    // Each case gets a new owner and box with default options.
    const BoxRun run = RunBox(c.type, {}, Click(c.control));
    EXPECT_FALSE(run.stillOpen);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.ownerMessages, c.posted);
    EXPECT_EQ(run.ownerShown, !c.hidesBoxAndOwner);
  }
}

// SendNotify delivers only the click, and visibility is read at once, before the loop handles the
// close request the click queued. A hiding answer must therefore hide the box inside the click
// handling itself.
TEST_F(MessageBoxOnLinkedSkin, HidingAnswersHideTheBoxBeforeItCloses) {
  // The click's notification alone, so that the close request it queues is not handled yet.
  struct Case {
    EnumMsgType type;
    const wchar_t* control;
    bool hides;
  };
  const Case cases[] = {{MsgCancel, L"btn_no", true}, {MsgQuietClose, L"btn_yes", true}, {MsgCancel, L"btn_yes", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    bool shown = false;
    const BoxRun run = RunBox(c.type, {}, [&](CUiAutomation&, MessageBoxWnd& box, auto&) {
      box.GetPaintManager().SendNotify(box.FindControl(c.control), L"click");
      shown = box.GetNativeWindow()->IsVisible();
    });
    // The close request queued by the click runs before RunBox's own check, so the box is not
    // reported as still open.
    EXPECT_FALSE(run.stillOpen);
    EXPECT_EQ(shown, !c.hides);
  }
}

// Null keys expect empty text. msg_question gets its text for every kind but stays invisible. The
// icon is hidden only for the cancel question, and every box is 452 px wide.
TEST_F(MessageBoxOnLinkedSkin, TextsButtonsAndIconFollowTheKind) {
  struct Case {
    EnumMsgType type;
    const wchar_t* describe;
    const wchar_t* question;
    const wchar_t* first;
    const wchar_t* second;
    bool secondShown;
    bool iconShown;
  };
  const Case cases[] = {
      {MsgReplace, L"ReplaceDesText", L"ReplaceQueText", L"ReplaceText", L"CancelText", true, true},
      {MsgQuietClose, nullptr, nullptr, nullptr, nullptr, true, true},
      {MsgCancel, L"CancelDesText", L"CancelQueText", L"ContinueText", L"CancelText", true, false},
      {MsgAppExist, L"AppExistDesText", L"AppExistQueText", L"OkButtonText", L"NoText", false, true},
      {MsgPathError, L"PathErrorDesText", nullptr, L"OkButtonText", nullptr, false, true},
      {MsgInstallTimeout, L"InstallRunTimeOutDesText", L"InstallRunTimeOutQueText", L"ConfirmText", L"CancelText",
       false, true},
      {MsgMd5Fail, L"MD5FailDesText", L"MD5FailQueText", L"ConfirmText", L"CancelText", false, true},
      {MsgUrlFail, L"UrlFailDexText", L"UrlFailQueText", L"ConfirmText", L"CancelText", false, true},
      {MsgInternetFail, L"InternetFailDesText", L"InternetFailQueText", L"ConfirmText", L"CancelText", false, true},
      {MsgInternetTimeout, L"InternetTimeoutDesText", L"InternetTimeoutQueText", L"ConfirmText", L"CancelText",
       false, true},
      {MsgNoEnoughSpace, L"NoEnoughSpaceDesText", nullptr, L"OkButtonText", nullptr, false, true},
      {MsgClickShortcut, L"ClickShortcutToLaunchText", nullptr, L"ConfirmText", nullptr, false, true},
      {MsgSpare, nullptr, nullptr, nullptr, nullptr, true, true},
      {MsgNotSupportCountry, L"NotSupportCountryText", nullptr, L"ConfirmText", nullptr, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    RunBox(c.type, {}, [&](CUiAutomation& ui, MessageBoxWnd& box, uitest::RecordingOwner&) {
      EXPECT_EQ(ui.Read(L"msg_describe")->text, English(c.describe));
      EXPECT_EQ(ui.Read(L"msg_question")->text, English(c.question));
      EXPECT_FALSE(ui.Read(L"msg_question")->visible) << "set but never seen";
      EXPECT_EQ(ui.Read(L"btn_yes")->text, English(c.first));
      EXPECT_EQ(ui.Read(L"btn_no")->text, English(c.second));
      EXPECT_TRUE(ui.Read(L"btn_yes")->visible);
      EXPECT_EQ(ui.Read(L"btn_no")->visible, c.secondShown);
      EXPECT_EQ(ui.Read(L"iconimage")->visible, c.iconShown);
      const std::wstring icon = box.FindControl(L"iconimage")->GetBkImage();
      // Only the unsupported-country kind uses the exclamation icon; all others use the warning
      // icon.
      EXPECT_EQ(icon, c.type == MsgNotSupportCountry ? L"skin\\message_exclamation.png" : L"skin\\message_warn.png");
      EXPECT_EQ(box.GetWindowRect().Width(), 452);
    });
  }
}

// This kind loads MessageBox_down.xml with the help icon and takes no language text: even with
// German, btn_yes keeps the layout's "Download".
TEST_F(MessageBoxOnLinkedSkin, NetFrameworkKindKeepsItsOwnLayoutAndTexts) {
  RunBox(MsgNetFramework, {.language = LANGUAGE_GERMAN},
         [](CUiAutomation& ui, MessageBoxWnd& box, uitest::RecordingOwner&) {
           EXPECT_EQ(box.GetSkinFile(), L"MessageBox_down.xml");
           EXPECT_EQ(box.FindControl(L"iconimage")->GetBkImage(), L"skin\\message_help.png");
           EXPECT_EQ(ui.Read(L"btn_yes")->text, L"Download") << "no language text is loaded";
           EXPECT_NE(ui.Read(L"msg_describe")->text, L"");
           EXPECT_FALSE(ui.Read(L"btn_no")->visible);
           EXPECT_TRUE(ui.Click(L"btn_yes"));
         });
}

TEST_F(MessageBoxOnLinkedSkin, TextsComeFromTheBoxLanguage) {
  const std::optional<LanguageTexts> german = LoadLanguageFile(L"language\\language_german.xml");
  ASSERT_TRUE(german && german->messagePage);
  RunBox(MsgCancel, {.language = LANGUAGE_GERMAN}, [&](CUiAutomation& ui, MessageBoxWnd&, uitest::RecordingOwner&) {
    EXPECT_EQ(ui.Read(L"btn_no")->text, FindLanguageText(*german->messagePage, L"CancelText"));
    EXPECT_EQ(ui.Read(L"msg_describe")->text, FindLanguageText(*german->messagePage, L"CancelDesText"));
    EXPECT_TRUE(ui.Click(L"btn_yes"));
  });
}

// A box whose second button is hidden counts as one button. It stays visible at 999 ms and is
// answered at exactly 1000 ms with result 1.
TEST_F(MessageBoxOnLinkedSkin, AutoRunConfirmsOneButtonBoxesAfterASecond) {
  qmtest::LogCapture log;
  // One button: the box answers for the user after 1000 ms, as its first button would.
  BoxRun run = RunBox(MsgNoEnoughSpace, {.autoRun = true}, [](CUiAutomation& ui, MessageBoxWnd& box, auto&) {
    EXPECT_TRUE(ui.AdvanceClock(999));
    EXPECT_TRUE(box.IsWindow() && box.GetNativeWindow()->IsVisible());
    EXPECT_TRUE(ui.AdvanceClock(1));
  });
  EXPECT_FALSE(run.stillOpen);
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(log.hasLine(" Error Msg Box Tip: 11"));

  // The MD5 kind shows only btn_yes, so auto-run answers it too, with the same WM_DELETE_PACKAGE a
  // click on that button posts.
  run = RunBox(MsgMd5Fail, {.autoRun = true}, [](CUiAutomation& ui, auto&, auto&) { ui.AdvanceClock(1000); });
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.ownerMessages, kDeletePackage) << "the first button's outcome, package clean-up included";

  // Two buttons: the box waits for the user.
  run = RunBox(MsgCancel, {.autoRun = true}, [](CUiAutomation& ui, MessageBoxWnd& box, auto&) {
    EXPECT_TRUE(ui.AdvanceClock(60000));
    EXPECT_TRUE(box.IsWindow());
    EXPECT_TRUE(ui.Click(L"btn_no"));
  });
  EXPECT_EQ(run.result, 2);

  // Without the setting nothing answers for the user.
  run = RunBox(MsgNoEnoughSpace, {}, [](CUiAutomation& ui, auto&, auto&) { ui.AdvanceClock(60000); });
  EXPECT_TRUE(run.stillOpen);
}

// After the click, 5000 ms pass and the result stays 2 with a single WM_DELETE_PACKAGE, so the
// auto-run tick does not answer a second time.
TEST_F(MessageBoxOnLinkedSkin, AnswerBeforeTheAutoRunTickCountsOnce) {
  BoxRun run = RunBox(MsgInstallTimeout, {.autoRun = true}, [](CUiAutomation& ui, auto&, auto&) {
    EXPECT_TRUE(ui.Click(L"closebtn"));
    ui.AdvanceClock(5000);
  });
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.ownerMessages, kDeletePackage);
}

TEST_F(MessageBoxOnLinkedSkin, RestoresAMinimisedOwnerAndNoWindowWithoutOne) {
  bool minimizedWhileShown = true;
  // Records whether the owner was minimised when the step ran. The same step is used for both
  // runs, and the second run overwrites the value.
  auto step = [&](CUiAutomation& ui, MessageBoxWnd&, uitest::RecordingOwner& owner) {
    minimizedWhileShown = owner.GetNativeWindow()->IsMinimized();
    EXPECT_TRUE(ui.Click(L"btn_yes"));
  };
  BoxRun run = RunBox(MsgClickShortcut, {.ownerMinimized = true}, step);
  EXPECT_FALSE(minimizedWhileShown) << "the owner comes back before the box shows";
  EXPECT_EQ(run.result, 1);

  // With no owner passed, the minimised window is left alone both while the box shows and after it
  // closes.
  run = RunBox(MsgNotSupportCountry, {.withOwner = false, .ownerMinimized = true}, step);
  EXPECT_TRUE(minimizedWhileShown) << "a box without owner restores nothing";
  EXPECT_TRUE(run.ownerMinimized);
  EXPECT_EQ(run.result, 1);
}

TEST_F(MessageBoxOnLinkedSkin, WithoutOwnerTheClicksPostNothing) {
  // Closing an MD5 box still returns 2, but with no owner the WM_DELETE_PACKAGE has nowhere to go.
  const BoxRun run = RunBox(MsgMd5Fail, {.withOwner = false}, Click(L"closebtn"));
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.ownerMessages, kNothing);
}

TEST_F(MessageBoxOnLinkedSkin, ClosedByTheSystemReturnsZero) {
  // A platform Close event, pumped at once, ends the box with 0. This is distinct from the button
  // results 1 and 2 and from RunBox's -1.
  const BoxRun run = RunBox(MsgCancel, {}, [](CUiAutomation&, MessageBoxWnd& box, auto&) {
    platform::Event close;
    close.type = platform::EventType::Close;
    box.GetNativeWindow()->Inject(close);
    CMessageLoop::Current().PumpPending();
  });
  EXPECT_FALSE(run.stillOpen);
  EXPECT_EQ(run.result, 0);
}

TEST_F(MessageBoxOnLinkedSkin, WrapperLogsAndChoosesTheOwner) {
  qmtest::LogCapture log;
  for (bool modal : {true, false}) {
    SCOPED_TRACE(modal ? "modal" : "without owner");
    int result = -1;
    std::vector<unsigned> posted;
    uitest::OnUiThread([&] {
      uitest::RecordingOwner owner;
      ASSERT_TRUE(owner.Create(nullptr, L"Owner", 0, 0, 650, 360));
      // The box is out of reach here: AutoRun answers it.
      uitest::WhenLoopRuns(owner, [] { CMessageLoop::Current().AdvanceClock(1000); });
      result = ShowMessageBox(MsgMd5Fail, modal, &owner, LANGUAGE_ENGLISH, [] { return true; });
      CMessageLoop::Current().PumpPending();
      posted = owner.messages;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(posted, modal ? kDeletePackage : kNothing);
  }
  // The wrapper's log line appears once per call, and the loop makes two calls.
  EXPECT_EQ(log.count(" ShowMsgBox: 7"), 2u);
}

TEST_F(MessageBoxOnLinkedSkin, OwnerOfAnotherThreadIsReachedThroughItsQueue) {
  // As the start-up animation window's worker does: the box runs on its own thread.
  std::vector<unsigned> posted;
  bool minimized = true;
  int result = -1;
  uitest::OnUiThread([&] {
    uitest::RecordingOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, L"Owner", 0, 0, 650, 360));
    owner.ShowWindow();
    owner.Minimize();
    // done is set only by a task run on this thread, so the main thread never reads a value
    // written by the worker.
    bool done = false;  // set by a task on this thread
    std::thread worker([&] {
      uitest::OnUiThread([&] {
        // WhenLoopRuns needs a window of the worker's own thread to queue the clock jump on the
        // box's loop.
        uitest::RecordingOwner helper;  // a window of this thread to reach its loop
        ASSERT_TRUE(helper.Create(nullptr, L"Helper", 0, 0, 10, 10));
        uitest::WhenLoopRuns(helper, [] { CMessageLoop::Current().AdvanceClock(1000); });
        MessageBoxWnd box(MsgMd5Fail, LANGUAGE_ENGLISH, [] { return true; });
        // The owner belongs to the main thread, so whatever the box does to it, including the post
        // and the restore, must travel through the owner's queue.
        result = box.ShowModal(&owner);
      });
      uitest::WhenLoopRuns(owner, [&] { done = true; });
    });
    // The main loop keeps running while it waits, so posts from the worker's box are handled
    // before done is seen.
    CMessageLoop::Current().RunUntil([&] { return done; });
    worker.join();
    // Delivers anything still queued for the owner before its messages and state are read.
    CMessageLoop::Current().PumpPending();
    posted = owner.messages;
    minimized = owner.GetNativeWindow()->IsMinimized();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(posted, kDeletePackage);
  EXPECT_FALSE(minimized) << "restored by a task on its own thread";
}

// --- a skin of the test's own ------------------------------------------------------------------

const char kBoxLayout[] =
    "<Window size='452,190'>"
    "<VerticalLayout>"
    " <HorizontalLayout height='30'><Control/>"
    "  <Button name='minbtn' width='30' text='_'/><Button name='closebtn' width='30' text='x'/></HorizontalLayout>"
    " <HorizontalLayout height='90'>"
    "  <Control name='iconimage' width='40' height='40' bkimage='skin\\message_warn.png'/>"
    "  <VerticalLayout><Text name='msg_describe' height='76' text='Layout text'/>"
    "   <Label name='msg_question' height='0' visible='false' text='Layout question'/></VerticalLayout>"
    " </HorizontalLayout>"
    " <HorizontalLayout height='36'><Control/>"
    "  <Button name='btn_yes' width='100' text='OK'/><Button name='btn_no' width='100' text='Cancel'/>"
    " </HorizontalLayout>"
    "</VerticalLayout></Window>";

// English has no message page; German lacks most keys; French is missing.
const char kEnglishWithoutMessages[] =
    "<VerticalLayout><VerticalLayout name='English'><VerticalLayout name='install_page'>"
    "<Label name='install_btn' text='Install'/></VerticalLayout></VerticalLayout></VerticalLayout>";
// Has only CancelText and CancelQueText, so the cancel question gets its No button and question
// text, and every other key is absent.
const char kGermanFewKeys[] =
    "<VerticalLayout><VerticalLayout name='Deutsch'><VerticalLayout name='message_page'>"
    "<Label name='CancelText' text='Abbrechen'/><Label name='CancelQueText' text='Abbrechen?'/>"
    "</VerticalLayout></VerticalLayout></VerticalLayout>";

class MessageBoxOnFixtureSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    // No French file is given, so applying French finds nothing to load.
    ASSERT_TRUE(uitest::UseFixtureSkin({{"MessageBox.xml", kBoxLayout},
                                        {"language/language_english.xml", kEnglishWithoutMessages},
                                        {"language/language_german.xml", kGermanFewKeys}}));
  }
  void TearDown() override { CPaintManagerUI::Term(); }
};

TEST_F(MessageBoxOnFixtureSkin, MissingSectionOrKeysLeaveTextsEmpty) {
  // English has no message page, so all four texts are emptied. The layout's texts are not kept.
  RunBox(MsgAppExist, {}, [](CUiAutomation& ui, auto&, auto&) {
    for (const wchar_t* name : {L"msg_describe", L"msg_question", L"btn_yes", L"btn_no"})
      EXPECT_EQ(ui.Read(name)->text, L"") << "no message page";
    EXPECT_FALSE(ui.Read(L"btn_no")->visible) << "the kind still hides its second button";
    EXPECT_TRUE(ui.Click(L"btn_yes")) << "an empty button still works";
  });
  // Absent German keys also give empty texts, and the cancel question still hides its icon.
  RunBox(MsgCancel, {.language = LANGUAGE_GERMAN}, [](CUiAutomation& ui, auto&, auto&) {
    EXPECT_EQ(ui.Read(L"btn_no")->text, L"Abbrechen");
    EXPECT_EQ(ui.Read(L"msg_question")->text, L"Abbrechen?");
    EXPECT_EQ(ui.Read(L"btn_yes")->text, L"") << "ContinueText is missing";
    EXPECT_EQ(ui.Read(L"msg_describe")->text, L"");
    EXPECT_FALSE(ui.Read(L"iconimage")->visible);
    EXPECT_TRUE(ui.Click(L"btn_yes"));
  });
}

// With no file loaded the layout texts stay, and btn_no stays visible for kinds that normally hide
// it. Its outcome is then 1 with WM_DELETE_PACKAGE for MD5, 2 with a close request to the owner
// for no internet, and 2 with nothing posted for no space.
TEST_F(MessageBoxOnFixtureSkin, MissingLanguageFileKeepsTheLayoutAndItsSecondButton) {
  // The layout's "Cancel" stays visible, and the kinds' second-button rows become reachable.
  struct Case {
    EnumMsgType type;
    int result;
    const std::vector<unsigned>& posted;
  };
  const Case cases[] = {
      {MsgMd5Fail, 1, kDeletePackage},
      {MsgInternetFail, 2, kCloseRequest},
      {MsgNoEnoughSpace, 2, kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    const BoxRun run = RunBox(c.type, {.language = LANGUAGE_FRENCH}, [](CUiAutomation& ui, auto&, auto&) {
      EXPECT_EQ(ui.Read(L"msg_describe")->text, L"Layout text");
      EXPECT_EQ(ui.Read(L"btn_yes")->text, L"OK");
      EXPECT_TRUE(ui.Click(L"btn_no"));
    });
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.ownerMessages, c.posted);
  }
}

// minbtn minimises only the box. No answer is given, so RunBox ends the box with -1, and the owner
// stays normal.
TEST_F(MessageBoxOnFixtureSkin, MinimiseButtonMinimisesTheBoxOnly) {
  const BoxRun run = RunBox(MsgCancel, {}, [](CUiAutomation& ui, MessageBoxWnd& box, auto&) {
    EXPECT_TRUE(ui.Click(L"minbtn"));
    EXPECT_TRUE(box.GetNativeWindow()->IsMinimized());
  });
  EXPECT_TRUE(run.stillOpen) << "still waiting for an answer";
  EXPECT_FALSE(run.ownerMinimized);
}

}  // namespace
