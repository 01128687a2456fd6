// The demo package made by scripts/make-demo-package: the installer's signature check accepts the
// signed package under the test root it names, and refuses the unsigned and the tampered copies.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "platform/posix/process/spawn_helpers.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/signature_check.h"
#include "system/text_helpers.h"

namespace {

namespace fs = std::filesystem;

struct MadePackage {
  fs::path dir;
  std::map<std::string, std::string> printed;  // package=, md5=, size=
  std::string output;
};

// Made once for the program: two RSA keys and a signature take a moment.
const MadePackage& Package() {
  static qmtest::TempDir folder;
  static const MadePackage made = [] {
    MadePackage m;
    m.dir = folder.path() / "package";
    const auto python = platform::posix::FindInPath("python3");
    if (!python) return m;
    const auto run = platform::posix::RunAndWait(
        {*python, std::string(QM_SOURCE_DIR) + "/scripts/make-demo-package", "--setup", QM_DEMO_SETUP, m.dir.string()});
    if (!run || run->exitCode != 0) return m;
    m.output = run->output;
    std::size_t start = 0;
    for (auto nl = m.output.find('\n'); nl != std::string::npos; start = nl + 1, nl = m.output.find('\n', start)) {
      const std::string line = m.output.substr(start, nl - start);
      if (const auto eq = line.find('='); eq != std::string::npos) m.printed[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return m;
  }();
  return made;
}

bool Verified(const fs::path& file) {
  return FuntionImpl::VerifyEmbeddedSignature(FuntionImpl::AnsiToWide(file.string()).c_str());
}

TEST(DemoPackage, SignedUnderTheTestRootOnly) {
  const MadePackage& p = Package();
  ASSERT_EQ(p.printed.count("package"), 1u) << "scripts/make-demo-package failed: " << p.output;
  qmtest::TempDir tmp;
  qmtest::SettingsOverride settings(tmp.path());
  settings.set("platform", "trusted_roots", (p.dir / "root.pem").string());
  const fs::path name = "demostudio_setup.exe";
  EXPECT_EQ(fs::path(p.printed.at("package")), p.dir / name);
  EXPECT_TRUE(Verified(p.dir / name));
  EXPECT_FALSE(Verified(p.dir / "unsigned" / name));
  EXPECT_FALSE(Verified(p.dir / "tampered" / name));

  // Without the root given, the same package is signed by nobody this machine trusts.
  settings.set("platform", "trusted_roots", "");
  EXPECT_FALSE(Verified(p.dir / name));
}

TEST(DemoPackage, PrintsTheDigestAndSizeOfTheSignedFileAndStaysAProgram) {
  const MadePackage& p = Package();
  ASSERT_EQ(p.printed.count("md5"), 1u) << p.output;
  const fs::path package = p.dir / "demostudio_setup.exe";
  EXPECT_EQ(p.printed.at("size"), std::to_string(fs::file_size(package)));
  EXPECT_GE(fs::file_size(package), 1024u * 1024u);  // the installer refuses smaller packages
  std::ifstream in(package, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(p.printed.at("md5"), FuntionImpl::Md5Hex(bytes));
  EXPECT_NE(fs::status(package).permissions() & fs::perms::owner_exec, fs::perms::none);

  // The appended signature leaves the program runnable.
  qmtest::TempDir tmp;
  const auto run = platform::posix::RunAndWait({package.string(), "/VERYSILENT", "/DIR=" + tmp.path().string()});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->exitCode, 0);
  EXPECT_TRUE(fs::exists(tmp.path() / "qm_demo_product"));
}

}  // namespace
