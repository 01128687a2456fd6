// The install target checks against a recording window and a made-up machine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/drives.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "support/log_capture.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/install_checks.h"
#include "system/install_machine.h"
#include "system/pause.h"
#include "telemetry/event_recorder.h"

namespace {

namespace fs = std::filesystem;
using namespace FuntionImpl;
using platform::RegistryKey;
using platform::RegistryRoot;
using telemetry::RecordedEvent;

// Decimal gigabyte; the cases use multiples such as 5 * kGB / 2 so that each limit can be hit
// exactly.
constexpr std::uint64_t kGB = 1000ull * 1000 * 1000;

// Stands in for the install window. It returns fixed product details, keeps installPath writable,
// and records each message box type and each page selection as layout=page. ShowMessageBox always
// answers 1.
class RecordingHost : public InstallHost {
 public:
  std::wstring ProcessName() const override { return processName; }
  std::wstring SoftwareName() const override { return softwareName; }
  int SoftwareId() const override { return softwareId; }
  std::int64_t FileSize() const override { return fileSize; }
  bool LoadedFromServer() const override { return fromServer; }
  std::wstring GetInstallPath() const override { return installPath; }
  void SetInstallPath(const std::wstring& folder) override { installPath = folder; }
  int ShowMessageBox(int type) override {
    boxes.push_back(type);
    return 1;
  }
  void SelectPage(const std::string& layout, int page) override { pages.push_back(layout + "=" + std::to_string(page)); }

  std::wstring processName = L"product.exe", softwareName, installPath;
  int softwareId = 1;
  std::int64_t fileSize = 0;
  bool fromServer = true;
  std::vector<int> boxes;
  std::vector<std::string> pages;
};

// hint is reported as the wait hint with every status. The cases always give at least one state,
// which the index below needs.
struct FakeService : platform::Service {
  std::vector<platform::ServiceState> states;  // one per status query; the last one repeats
  std::uint32_t hint = 500;
  bool queryFails = false, stopRefused = false;
  int queries = 0, stops = 0;
  std::optional<platform::ServiceStatus> QueryStatus() override {
    if (queryFails) return std::nullopt;
    // queries counts every call, so the third call with two states reads index min(2, 1) = 1, the
    // last state.
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(queries++), states.size() - 1);
    return platform::ServiceStatus{states[i], hint};
  }
  bool Stop() override {
    ++stops;
    return !stopRefused;
  }
};

// Drives are folders of the case: a path belongs to the drive whose folder holds it.
class FakeMachine : public InstallMachine {
 public:
  fs::path TempFolder() override { return temp; }
  // Returns the first drive, in map order, whose folder text starts the path; no match gives an
  // empty path.
  fs::path DriveOf(const fs::path& path) override {
    for (const auto& [drive, info] : drives)
      if (path.wstring().rfind(drive.wstring(), 0) == 0) return drive;
    return {};
  }
  // A drive missing from the map, or one with no stored value, reads as unknown. freeQueries
  // counts calls so a test can prove no drive was read.
  std::optional<std::uint64_t> FreeBytes(const fs::path& drive) override {
    ++freeQueries;
    auto it = drives.find(drive);
    if (it == drives.end() || !it->second.free) return std::nullopt;
    return it->second.free;
  }
  std::vector<fs::path> FixedDrives() override { return fixedOrder; }
  // Unknown drives report bus 0; known ones default to 11 from Drive.
  int BusType(const fs::path& drive) override { return drives.count(drive) ? drives[drive].bus : 0; }
  // If hasManager is false there is no manager. Otherwise FindService records each name asked for
  // and returns a Forward that passes calls on to the machine's FakeService, so its counters
  // survive after the returned object is gone.
  std::unique_ptr<platform::ServiceManager> OpenServiceManager() override {
    if (!hasManager) return nullptr;
    struct Manager : platform::ServiceManager {
      FakeMachine* machine;
      std::unique_ptr<platform::Service> FindService(const std::wstring& name) override {
        machine->askedFor.push_back(name);
        if (!machine->service) return nullptr;
        return std::make_unique<Forward>(machine->service.get());
      }
      struct Forward : platform::Service {
        explicit Forward(FakeService* s) : s(s) {}
        FakeService* s;
        std::optional<platform::ServiceStatus> QueryStatus() override { return s->QueryStatus(); }
        bool Stop() override { return s->Stop(); }
      };
    };
    auto m = std::make_unique<Manager>();
    m->machine = this;
    return m;
  }

  struct Drive {
    std::optional<std::uint64_t> free;
    int bus = 11;
  };
  fs::path temp;
  std::map<fs::path, Drive> drives;
  std::vector<fs::path> fixedOrder;
  int freeQueries = 0;
  bool hasManager = true;
  std::unique_ptr<FakeService> service;
  std::vector<std::wstring> askedFor;
};

// Every pause the code under test asks for, in milliseconds, recorded in place of sleeping.
std::vector<unsigned> g_pauses;

class InstallChecks : public ::testing::Test {
 protected:
  // Installs the recording pause and the fake machine before each test, and TearDown clears both
  // so nothing points at this fixture after it is destroyed. Each drive is a subfolder of the
  // test's temp folder, C holds the temp folder, and FixedDrives lists C, D and E in that order.
  void SetUp() override {
    g_pauses.clear();
    SetPauseFunction([](unsigned ms) { g_pauses.push_back(ms); });
    SetMachine(&machine);
    driveC = dir.path() / "C";
    driveD = dir.path() / "D";
    driveE = dir.path() / "E";
    for (const fs::path& d : {driveC, driveD, driveE}) fs::create_directories(d);
    machine.temp = driveC / "Temp";
    machine.fixedOrder = {driveC, driveD, driveE};
    // A time-based product name gives each test its own Uninstall registry key and folder name.
    host.softwareName = L"QmProduct" + std::to_wstring(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  void TearDown() override {
    SetMachine(nullptr);
    SetPauseFunction(nullptr);
  }
  qmtest::TempDir dir;
  // Declared after dir, so it is built after dir and destroyed before it; its override points the
  // registry and folders into this test's folder.
  qmtest::SettingsOverride settings{dir.path()};
  fs::path driveC, driveD, driveE;
  FakeMachine machine;
  RecordingHost host;
  telemetry::ScopedEventRecorder events;
  qmtest::LogCapture log;
};

TEST_F(InstallChecks, FreeSpaceRulesForDownloadAndInstallDrives) {
  // Each row gives the package size, free space on C and D (empty means unreadable), whether the
  // install folder is on D, and the expected result and reported free bytes. Tracing the rows: on
  // one drive, 2.5 GB free against 3 GB needed gives -2. Separate drives need more than 2 GB on
  // the install drive. A download drive with no more than the package gives -1.
  const struct {
    const char* what;
    std::int64_t size;
    std::optional<std::uint64_t> freeC, freeD;
    bool installOnD;
    int result;
    std::uint64_t reportedFree;
  } cases[] = {
      {"same drive needs three times the package", std::int64_t(kGB), 5 * kGB / 2, {}, false, -2, 5 * kGB / 2},
      {"separate drives need twice", std::int64_t(kGB), 5 * kGB / 2, 5 * kGB / 2, true, 1, 0},
      {"exactly twice is not enough", std::int64_t(kGB), 5 * kGB, 2 * kGB, true, -2, 2 * kGB},
      {"exactly the package on the download drive", std::int64_t(kGB), kGB, 10 * kGB, true, -1, kGB},
      {"unreadable drives count as enough", std::int64_t(kGB), std::nullopt, std::nullopt, true, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    // Only free is set, so every drive keeps bus 11.
    machine.drives = {{driveC, {c.freeC}}, {driveD, {c.freeD}}};
    host.installPath = ((c.installOnD ? driveD : driveC) / "Programs").wstring();
    // In these rows free stays 0 on success; otherwise it holds the free bytes of the drive that
    // failed.
    std::uint64_t free = 0;
    EXPECT_EQ(EnoughFreeSpace(host, true, c.size, free), c.result);
    EXPECT_EQ(free, c.reportedFree);
    // Only the download-drive failure records the two events and the enough1 log line;
    // install-drive failures record nothing here.
    if (c.result == -1) {
      const std::vector<RecordedEvent> expected = {{"Other", "FlowError", "DL008", false},
                                                   {"Other", "NoEnoughSpace", "download_" + std::to_string(kGB), false}};
      EXPECT_EQ(events.events(), expected);
      EXPECT_TRUE(log.hasLine(" PC space not enough1: " + std::to_string(kGB) + "<=" + std::to_string(kGB)));
    } else {
      EXPECT_TRUE(events.events().empty());
    }
  }
  // Written by the first row: 2.5 GB free against 3 × 1 GB on the same drive.
  EXPECT_TRUE(log.hasLine(" PC space not enough2: " + std::to_string(5 * kGB / 2) + "<=" + std::to_string(3 * kGB)));
  machine.freeQueries = 0;
  std::uint64_t free = 7;
  EXPECT_EQ(EnoughFreeSpace(host, true, 0, free), 1);
  EXPECT_EQ(machine.freeQueries, 0) << "a size of 0 reads no drive";
}

TEST_F(InstallChecks, LargestFixedDriveThatIsNotUsb) {
  // C has 1 GB on bus 11, D 9 GB on the USB bus and E 3 GB on bus 17. D is largest but is USB, so
  // E wins, and the part after the drive folder is kept.
  machine.drives = {{driveC, {kGB, 11}}, {driveD, {9 * kGB, platform::kBusTypeUsb}}, {driveE, {3 * kGB, 17}}};
  std::wstring path = (driveC / "Programs" / "Product").wstring();
  MoveToLargestDrive(path);
  EXPECT_EQ(fs::path(path), driveE / "Programs" / "Product");

  machine.drives[driveC].free = 3 * kGB;  // a tie: the first drive wins
  path = (driveE / "Programs").wstring();
  MoveToLargestDrive(path);
  EXPECT_EQ(fs::path(path), driveC / "Programs");

  // The drives map still lists C and E, but only fixedOrder decides which drives are candidates.
  machine.fixedOrder = {driveD};  // only a USB drive: the path stays
  MoveToLargestDrive(path);
  EXPECT_EQ(fs::path(path), driveC / "Programs");
}

TEST_F(InstallChecks, CheckBeforeInstallMovesToAnotherDriveOrRefuses) {
  // For a 1 GB package, C has 2.5 GB (below three times the package), D 1 GB and E 5 GB. The check
  // moves to E, the largest, appends the product name and creates the folder.
  host.fileSize = std::int64_t(kGB);
  host.installPath = (driveC / "Programs").wstring();
  machine.drives = {{driveC, {5 * kGB / 2, 11}}, {driveD, {kGB, 11}}, {driveE, {5 * kGB, 11}}};
  ASSERT_TRUE(CheckBeforeInstall(host));
  EXPECT_EQ(fs::path(host.installPath), driveE / "Programs" / host.softwareName);
  EXPECT_TRUE(fs::is_directory(driveE / "Programs"));
  // Pages are selected only on the success path; the refusals below leave pages empty.
  EXPECT_EQ(host.pages, (std::vector<std::string>{"main_tablayout=1", "page_layout=1"}));
  EXPECT_TRUE(host.boxes.empty());

  // Still short on the largest drive.
  host.pages.clear();
  host.installPath = (driveC / "Programs").wstring();
  // With E down to 2 GB, C still passes the download rule but no drive has enough for the install.
  // The result is one message box and an install_ event carrying C's 2.5 GB.
  machine.drives[driveE].free = 2 * kGB;
  EXPECT_FALSE(CheckBeforeInstall(host));
  EXPECT_EQ(host.boxes, std::vector<int>{kMsgNoEnoughSpace});
  const std::vector<RecordedEvent> expected = {{"Other", "FlowError", "DL008", false},
                                               {"Other", "NoEnoughSpace", "install_" + std::to_string(5 * kGB / 2), false}};
  EXPECT_EQ(events.events(), expected);
  EXPECT_TRUE(host.pages.empty());

  // The download drive short: no second try.
  host.boxes.clear();
  machine.drives[driveC].free = kGB / 2;
  EXPECT_FALSE(CheckBeforeInstall(host));
  EXPECT_EQ(host.boxes, std::vector<int>{kMsgNoEnoughSpace});

  // A record that did not come from the server is not checked for space.
  host.boxes.clear();
  host.fromServer = false;
  host.installPath = (driveC / "Programs" / host.softwareName / "Sub").wstring();
  EXPECT_TRUE(CheckBeforeInstall(host));
  EXPECT_EQ(fs::path(host.installPath), driveC / "Programs" / host.softwareName / "Sub") << "the name is there already";
}

TEST_F(InstallChecks, FolderThatCannotBeMadeAndFoldersAwaitingARestart) {
  host.fromServer = false;
  // A file named blocker makes its child folder impossible to create, giving kMsgPathError and
  // DL009.
  std::ofstream(driveC / "blocker") << "a file";
  host.installPath = (driveC / "blocker" / "Product").wstring();
  EXPECT_FALSE(CheckBeforeInstall(host));
  EXPECT_EQ(host.boxes, std::vector<int>{kMsgPathError});
  EXPECT_EQ(events.events(), (std::vector<RecordedEvent>{{"Other", "FlowError", "DL009", false}}));

  events.clear();
  const std::wstring sep(1, fs::path::preferred_separator);
  const std::wstring folder = (driveC / "Pending").wstring();
  std::optional<RegistryKey> session =
      RegistryKey::Create(RegistryRoot::LocalMachine, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager");
  ASSERT_TRUE(session);
  // Files under folder, folder 1 and folder 3 wait for a rename at restart, so folder 2 is the
  // first free numbered name, and CheckBeforeInstall is expected to pick it.
  ASSERT_EQ(session->WriteMultiText(L"PendingFileRenameOperations",
                                    {folder + sep + L"a.dll", L"", folder + L" 1" + sep + L"b.dll", L"",
                                     folder + L" 3" + sep + L"c.dll", L""}),
            platform::RegistryResult::Ok);
  EXPECT_TRUE(IsPendingRenamePath(folder));
  EXPECT_FALSE(IsPendingRenamePath(folder + L" 2"));
  EXPECT_FALSE(IsPendingRenamePath(driveC.wstring() + sep + L"pending")) << "case-sensitive";
  host.installPath = folder;
  EXPECT_TRUE(CheckBeforeInstall(host));
  EXPECT_EQ(host.installPath, folder + L" 2" + sep + host.softwareName);
  EXPECT_EQ(events.events(), (std::vector<RecordedEvent>{{"Other", "ProcessNeedRestartSign", "", false}}));
  session->DeleteValue(L"PendingFileRenameOperations");
}

// The folder goes between quotes on the installer's command line: nothing in it may end them early.
TEST_F(InstallChecks, FoldersThatWouldBreakTheInstallerCommandLine) {
  host.fromServer = false;
  const std::wstring name = host.softwareName;
  // A refused row must leave installPath as typed and create nothing; an accepted row gets the
  // product name appended.
  const struct {
    const char* what;
    std::wstring folder;
    bool accepted;
    std::wstring result;
  } cases[] = {
      {"a quote", (driveC / "x\" /SUPPRESSMSGBOXES").wstring(), false, L""},
      {"ends in a backslash after the name", (driveC / name).wstring() + L"\\", false, L""},
      {"ends in a backslash before the name is added", (driveC / "Apps").wstring() + L"\\", true,
       // On Windows the backslash is the separator itself; elsewhere it is part of the name.
       (driveC / "Apps").wstring() + L"\\" +
           (fs::path::preferred_separator == L'\\' ? L"" : std::wstring(1, fs::path::preferred_separator)) + name},
      {"backslash inside", (driveC / "a\\b").wstring(), true, (driveC / "a\\b" / name).wstring()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    host.boxes.clear();
    host.installPath = c.folder;
    EXPECT_EQ(CheckBeforeInstall(host), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(host.installPath, c.result);
      EXPECT_TRUE(host.boxes.empty());
    } else {
      EXPECT_EQ(host.boxes, std::vector<int>{kMsgPathError});
      EXPECT_EQ(events.events(), (std::vector<RecordedEvent>{{"Other", "FlowError", "DL009", false}}));
      EXPECT_EQ(host.installPath, c.folder) << "the window keeps the user's text";
    }
  }
  EXPECT_FALSE(fs::exists(driveC / "x\" /SUPPRESSMSGBOXES")) << "nothing is made for a refused folder";
}

TEST_F(InstallChecks, RunningProductBlocksOnlyByItsExactName) {
  // Uses this test program's own file name, which is certainly running, as the product's process
  // name.
  const std::wstring self = platform::ProgramPath().filename().wstring();
  host.processName = self;
  EXPECT_FALSE(AppIsRunning(host));
  EXPECT_EQ(host.boxes, std::vector<int>{kMsgAppExist});
  EXPECT_TRUE(log.contains("ID:"));
  std::wstring otherCase = self;
  // Flips the case of the first letter between T and t, so the name no longer matches exactly and
  // the check passes.
  otherCase[0] = static_cast<wchar_t>(otherCase[0] == L'T' ? L't' : L'T');
  host.processName = otherCase;
  host.boxes.clear();
  EXPECT_TRUE(AppIsRunning(host));
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(InstallChecks, ProductServiceStopResultsAndBoundedWait) {
  using S = platform::ServiceState;
  // By row, the result is 0 for a product without a service or for a service already stopped, then
  // 1 to 4 for no manager, not found, a failed query and a refused stop. Each StopPending state
  // costs one pause of the wait hint, and a zero hint pauses 100 ms.
  const struct {
    const char* what;
    int product;
    bool manager, exists, queryFails, refused;
    std::vector<S> states;
    std::uint32_t hint;
    int result;
    std::vector<unsigned> pauses;
  } cases[] = {
      {"no service for the product", 1, true, true, false, false, {S::Running}, 500, 0, {}},
      {"no service manager", 6, false, true, false, false, {S::Running}, 500, 1, {}},
      {"service not found", 105, true, false, false, false, {S::Running}, 500, 2, {}},
      {"status query fails", 6, true, true, true, false, {S::Running}, 500, 3, {}},
      {"stop refused", 6, true, true, false, true, {S::Running}, 500, 4, {}},
      {"already stopped", 6, true, true, false, false, {S::Stopped}, 500, 0, {}},
      {"stops after two waits", 6, true, true, false, false, {S::Running, S::StopPending, S::StopPending, S::Stopped}, 700, 0, {700, 700}},
      {"a zero hint still waits a little", 6, true, true, false, false, {S::Running, S::StopPending, S::Stopped}, 0, 0, {100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_pauses.clear();
    host.softwareId = c.product;
    machine.hasManager = c.manager;
    machine.service.reset();
    if (c.exists) {
      machine.service = std::make_unique<FakeService>();
      machine.service->states = c.states;
      machine.service->hint = c.hint;
      machine.service->queryFails = c.queryFails;
      machine.service->stopRefused = c.refused;
    }
    EXPECT_EQ(StopProductService(host), c.result);
    EXPECT_EQ(g_pauses, c.pauses);
  }
  // The first name asked for comes from product 105 in the third row; products 1 and 6 ask for
  // nothing before it.
  EXPECT_EQ(machine.askedFor.at(0), L"QuillmarkDataRecoveryService") << "products without a service ask for none";

  // A service that never stops holds the window for the limit, not for ever.
  g_pauses.clear();
  host.softwareId = 6;
  machine.service = std::make_unique<FakeService>();
  // The service runs and then stays StopPending with a 7 s hint: the pauses must add up to exactly
  // kServiceStopLimitMs, and Stop is sent only once.
  machine.service->states = {S::Running, S::StopPending};
  machine.service->hint = 7000;
  EXPECT_EQ(StopProductService(host), 0);
  EXPECT_EQ(machine.askedFor.back(), L"QuillmarkWinAdService");
  unsigned total = 0;
  for (unsigned p : g_pauses) total += p;
  EXPECT_EQ(total, kServiceStopLimitMs);
  EXPECT_EQ(machine.service->stops, 1);
}

TEST_F(InstallChecks, RequestCounterCountsAndForbidsTheCdnFromFour) {
  std::wstring value;
  EXPECT_FALSE(ReadUninstallValue(host, L"RequestTooMuchTimes", value));
  EXPECT_FALSE(IsCdnForbidden(host));
  // Each row seeds the stored count, increments it once and reads it back. The count stops at 9,
  // and the CDN counts as forbidden from 4 on.
  const struct {
    const wchar_t* stored;  // null: nothing stored
    const wchar_t* next;
    bool forbiddenAfter;
  } cases[] = {{nullptr, L"1", false}, {L"0", L"1", false}, {L"2", L"3", false},
               {L"3", L"4", true},     {L"8", L"9", true},  {L"9", L"9", true}};
  for (const auto& c : cases) {
    std::optional<RegistryKey> key = RegistryKey::Create(
        RegistryRoot::LocalMachine, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + host.softwareName);
    ASSERT_TRUE(key);
    if (c.stored)
      key->WriteText(L"RequestTooMuchTimes", c.stored);
    else
      key->DeleteValue(L"RequestTooMuchTimes");
    ASSERT_TRUE(IncreaseRequestCount(host));
    // Read with a lowercase name: the value name matches whatever its case.
    ASSERT_TRUE(ReadUninstallValue(host, L"requesttoomuchtimes", value));
    EXPECT_EQ(value, c.next);
    EXPECT_EQ(IsCdnForbidden(host), c.forbiddenAfter);
  }
  // Writing succeeds for both lengths; only reading refuses the longer one.
  EXPECT_TRUE(WriteUninstallValue(host, L"Long", std::wstring(129, L'x')));
  EXPECT_TRUE(ReadUninstallValue(host, L"Long", value));
  EXPECT_TRUE(WriteUninstallValue(host, L"Long", std::wstring(130, L'x')));
  EXPECT_FALSE(ReadUninstallValue(host, L"Long", value)) << "more than the window's 260-byte buffer";
}

TEST_F(InstallChecks, NetFrameworkRequirementAgainstTheInstalledVersion) {
  const fs::path folder = dir.path() / "Product";
  fs::create_directories(folder);
  std::optional<RegistryKey> ndp = RegistryKey::Create(
      RegistryRoot::LocalMachine, L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client", platform::RegistryView::Bits32);
  ASSERT_TRUE(ndp);
  // Per the rows, a required version above the installed one, or no installed version at all,
  // needs the check; 4.8.04084 satisfies 4.6.2, but 4.8 does not satisfy 4.8.1. No file, the key
  // before any section, and an empty name or value all give false.
  const struct {
    const char* file;  // null: no file
    const wchar_t* installed;  // null: no value
    bool needed;
  } cases[] = {
      {"[Settings]\r\nNetFrameworkVersion=4.8\r\n[Text]\r\n", L"4.7.2", true},
      {"[Settings]\r\nNetFrameworkVersion=4.8\r\n", L"4.8", false},
      {"[Settings]\nNetFrameworkVersion=4.6.2\n", L"4.8.04084", false},
      {"[Settings]\nNetFrameworkVersion=4.8.1\n", L"4.8", true},
      {"[Settings]\nNetFrameworkVersion=4.8\n", nullptr, true},
      {nullptr, L"4.0", false},
      {"[Text]\nNetFrameworkVersion=4.8\n[Settings]\nNetFrameworkVersion=9\n", L"4.0", false},
      {"NetFrameworkVersion=4.8\n[Settings]\nOther=1\n", L"4.0", false},
      {"[Settings]\n=4.8\nNetFrameworkVersion=\n", L"4.0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    // Removed first, so a row with no file does not see the previous row's file.
    fs::remove(folder / "NetFrameCheck.db");
    if (c.file) std::ofstream(folder / "NetFrameCheck.db", std::ios::binary) << c.file;
    if (c.installed)
      ndp->WriteText(L"Version", c.installed);
    else
      ndp->DeleteValue(L"Version");
    EXPECT_EQ(WillShowNetFrameCheck(folder.wstring()), c.needed);
  }
  EXPECT_TRUE(log.hasLine(" LocalNetFrame: 4.7.2, NeedNetFrame: 4.8"));
}

TEST_F(InstallChecks, FileSizeIsItsLowThirtyTwoBits) {
  std::ofstream(dir.path() / "five", std::ios::binary) << "12345";
  EXPECT_EQ(GetFileSizeOf(dir.path() / "five"), 5u);
  // A missing file reads as size 0.
  EXPECT_EQ(GetFileSizeOf(dir.path() / "missing"), 0u);
}

}  // namespace
