// The space check at the start of an attempt, on a made-up machine of two drives.
#include <map>

#include "app/install/install_worker.h"
#include "system/install_machine.h"
#include "system/text_helpers.h"
#include "worker_fixture.h"

namespace {

namespace fs = std::filesystem;
using apptest::WorkerTest;

// Decimal gigabytes, not 2^30. So kGB / 2 is exactly 500000000, the figure that appears in the
// label "download_500000000".
constexpr std::uint64_t kGB = 1000ull * 1000 * 1000;

// Drive C holds the temporary folder and the default install folder; D is the other fixed drive.
class TwoDrives : public FuntionImpl::InstallMachine {
 public:
  // The temporary folder sits on C, so the download side of the check always measures C.
  fs::path TempFolder() override { return c / "Temp"; }
  // Finds a drive by plain string prefix and returns an empty path when none matches. The braces
  // in the range are evaluated before the loop variable exists, so the d inside them still names
  // the member.
  fs::path DriveOf(const fs::path& path) override {
    for (const fs::path& d : {c, d})
      if (path.string().rfind(d.string(), 0) == 0) return d;
    return {};
  }
  // operator[] inserts a missing drive with 0. An unknown drive therefore reports zero free bytes,
  // never nullopt.
  std::optional<std::uint64_t> FreeBytes(const fs::path& drive) override { return free[drive]; }
  // Listed C first, then D; the case tables depend on D being the one with more free space.
  std::vector<fs::path> FixedDrives() override { return {c, d}; }
  int BusType(const fs::path&) override { return 11; }
  std::unique_ptr<platform::ServiceManager> OpenServiceManager() override { return nullptr; }

  // Set by each test to folders under the fixture's temporary directory before the machine is
  // installed.
  fs::path c, d;
  std::map<fs::path, std::uint64_t> free;
};

// Case one: C has 0.5 GB for a 1 GB package, so the download fails and the path stays on C. Case
// two: the install path moves to D, the largest drive, yet the attempt still ends. The label then
// carries D's 2000000000 free bytes.
TEST_F(WorkerTest, NoSpaceEndsTheAttemptWithOneMessage) {
  const struct {
    const char* what;
    std::uint64_t freeC, freeD;
    std::vector<std::string> flowErrors;
    std::string noEnoughSpace;
    bool movedToD;
  } cases[] = {
      {"download drive short", kGB / 2, 10 * kGB, {"DL008"}, "download_500000000", false},
      {"install drive short, the largest drive too", 3 * kGB / 2, 2 * kGB, {"DL008"}, "install_2000000000", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TwoDrives machine;
    machine.c = dir.path() / "C";
    machine.d = dir.path() / "D";
    machine.free = {{machine.c, c.freeC}, {machine.d, c.freeD}};
    FuntionImpl::SetMachine(&machine);
    // A fresh window per case keeps one case's posted messages and install path out of the next.
    apptest::RecordingWindow fresh;
    fresh.config.m_nLoadState = 2;
    fresh.config.m_nLoadSource = 1;
    fresh.config.Filesize = static_cast<std::int64_t>(kGB);
    fresh.config.Software_name = L"QmDemo";
    fresh.SetInstallPath(FuntionImpl::AnsiToWide((machine.c / "Programs" / "QmDemo").string()));
    // Cleared so that LabelsOf only sees the events raised by this case's attempt.
    events.clear();

    EXPECT_EQ(app::InstallThreadFunc(fresh, env), -1);

    // Cleared while machine is still alive, since the local dies at the end of each iteration.
    FuntionImpl::SetMachine(nullptr);
    EXPECT_EQ(fresh.posted(), (std::vector<apptest::PostedMessage>{{app::WM_NO_SPACE, 0}}));
    EXPECT_EQ(LabelsOf("FlowError"), c.flowErrors);
    EXPECT_EQ(LabelsOf("NoEnoughSpace"), std::vector<std::string>{c.noEnoughSpace});
    EXPECT_EQ(fs::path(FuntionImpl::WideToAnsi(fresh.GetInstallPath())),
              (c.movedToD ? machine.d : machine.c) / "Programs" / "QmDemo");
  }
}

// With 2 GB on C and 10 GB on D, the path moves to D and the run passes the check. That is why no
// NoEnoughSpace label appears and the failure comes later.
TEST_F(WorkerTest, AnInstallDriveShortOfSpaceMovesToTheLargestAndGoesOn) {
  TwoDrives machine;
  machine.c = dir.path() / "C";
  machine.d = dir.path() / "D";
  machine.free = {{machine.c, 2 * kGB}, {machine.d, 10 * kGB}};
  FuntionImpl::SetMachine(&machine);
  window.config.Filesize = static_cast<std::int64_t>(kGB);
  window.SetInstallPath(FuntionImpl::AnsiToWide((machine.c / "Programs" / "QmDemo").string()));
  window.config.m_vecRemotePath = {L"http"};  // end right after the check, at the address

  EXPECT_EQ(Run(), -1);

  FuntionImpl::SetMachine(nullptr);
  EXPECT_EQ(fs::path(FuntionImpl::WideToAnsi(window.GetInstallPath())), machine.d / "Programs" / "QmDemo");
  EXPECT_EQ(window.posted(), (std::vector<apptest::PostedMessage>{{app::WM_DOWNLOAD_FAILED, 14}}));
  EXPECT_TRUE(LabelsOf("NoEnoughSpace").empty());
}

}  // namespace
