// One whole install by the program: the product record from a fake update server, the package (a
// signed stand-in installer script) from nginx, the install into the programs folder, driven by the
// automation script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <chrono>

#include "support/environment.h"
#include "support/fake_services.h"
#include "support/nginx_server.h"
#include "support/settings_override.h"
#include "support/signed_samples.h"
#include "support/temp_dir.h"
#include "system/text_helpers.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

// Puts the product's program into the folder of /DIR=; a padding of comments makes the package
// large enough for a real download (the shell stops reading at "exit").
std::string StandInInstaller() {
  // The script reads the folder from a /DIR= argument and exits 3 without one. It writes an
  // executable DemoStudio.exe and, one per line, the arguments it got.
  std::string script =
      "#!/bin/sh\n"
      "for a in \"$@\"; do case \"$a\" in /DIR=*) dir=\"${a#/DIR=}\";; esac; done\n"
      "[ -n \"$dir\" ] || exit 3\n"
      "mkdir -p \"$dir\" && printf '#!/bin/sh\\nexit 0\\n' > \"$dir/DemoStudio.exe\" && chmod +x \"$dir/DemoStudio.exe\"\n"
      "printf '%s\\n' \"$@\" > \"$dir/arguments.txt\"\n"
      "exit 0\n";
  // Pads until the size reaches (1 << 20) + 300000 = 1348576 bytes. The padding lines follow "exit
  // 0" and never run.
  for (int i = 0; script.size() < (1u << 20) + 300000; ++i) script += "# padding line " + std::to_string(i) + "\n";
  return script;
}

// Signs the file with the test signer, the signature appended as the platform's check expects.
bool SignAppended(const fs::path& plain, const fs::path& signedFile) {
  const qmtest::SignedSamples& samples = qmtest::SignedSamples::Get();
  // An empty folder means the signed samples are not available. The caller's ASSERT then fails.
  if (samples.dir().empty()) return false;
  std::ostringstream command;
  // Builds a python3 one-liner that loads the sample-signing script as a module and calls its
  // sign_appended with the input, the output, the key, the certificate and the root. Each path
  // goes inside a single-quoted Python literal.
  command << "python3 -c \"import importlib.machinery as m; "
          << "s = m.SourceFileLoader('s', '" << QM_SOURCE_DIR << "/scripts/make-signed-samples').load_module(); "
          << "s.sign_appended('" << plain.string() << "', '" << signedFile.string() << "', '"
          << (samples / "signer.key").string() << "', '" << (samples / "signer.pem").string() << "', '"
          << (samples / "root.pem").string() << "')\"";
  // Success means the shell command exited with status 0.
  return std::system(command.str().c_str()) == 0;
}

TEST(EndToEnd, InstallsTheProductFromASignedPackageAndFinishes) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  // Keeps the program's temporary files inside the test folder.
  qmtest::SetEnv("TMPDIR", dir.path().string());

  const fs::path www = dir.path() / "www";
  fs::create_directories(www);
  {
    std::ofstream(dir.path() / "plain.sh", std::ios::binary) << StandInInstaller();
  }
  const fs::path package = www / "demostudio_setup.exe";
  ASSERT_TRUE(SignAppended(dir.path() / "plain.sh", package));
  // Adds owner execute permission, so the downloaded package can be run as a script.
  fs::permissions(package, fs::perms::owner_all, fs::perm_options::add);
  qmtest::NginxServer nginx({www, dir.path() / "nginx", {}, {}, {}});
  ASSERT_TRUE(nginx.ok());

  // The MD5 and size in the reply must describe the signed file that nginx serves, so they are
  // computed from its bytes after signing.
  std::string bytes;
  {
    std::ifstream in(package, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string url = nginx.origin() + "/demostudio_setup.exe";
  // The same package address is given as both the primary and the extra download URL.
  const std::string reply = "<Downloader><Downloader_id>113</Downloader_id><Software_version>1.0.0.0</Software_version>"
                            "<Process_name>DemoStudio.exe</Process_name><Download_url>" + url +
                            "</Download_url><Extra_download_url>" + url + "</Extra_download_url><Md5>" +
                            FuntionImpl::Md5Hex(bytes) + "</Md5><Filesize>" + std::to_string(bytes.size()) +
                            "</Filesize><Downloader_type>3</Downloader_type></Downloader>";
  qmtest::FakeService update(200, reply);
  qmtest::FakeService data(200, "[]");
  qmtest::FakeService content(200, "{}");
  qmtest::FakeService geo(200, R"({"countryCode":"CA"})");
  qmtest::FakeReportingServices reporting;
  reporting.pointAt(settings, 100);
  // All three update endpoints point at one fake, so whichever the program picks receives the
  // product record.
  for (const char* key : {"update_primary", "update_secondary", "update_test"}) settings.set("endpoints", key, update.origin());
  for (const char* key : {"data", "data_test"}) settings.set("endpoints", key, data.origin());
  for (const char* key : {"content", "content_secondary"}) settings.set("endpoints", key, content.origin());
  settings.set("endpoints", "geo", geo.origin() + "/json");
  settings.set("platform", "ui_language_id", "1033");
  settings.set("platform", "network_alive", "1");
  // The platform's signature check trusts the test root, which makes it accept the package signed
  // by the test signer.
  settings.set("platform", "trusted_roots", (qmtest::SignedSamples::Get() / "root.pem").string());

  // The install gets up to 120000 ms to reach the success page. After that the script takes a
  // screenshot and closes the window.
  std::ofstream(dir.path() / "script.txt") << "wait install_btn enabled\n"
                                              "click install_btn\n"
                                              "wait layout_install_ok visible 120000\n"
                                              "wait start_app visible\n"
                                              "shot " << (dir.path() / "done.png").string() << "\n"
                                              "click closebtn\n";
  settings.set("automation", "script", (dir.path() / "script.txt").string());

  const fs::path programDir = dir.path() / "program";
  fs::create_directories(programDir);
  // The program runs from a folder of its own, copied from the built binary.
  fs::copy_file(QM_DOWNLOADER_PROGRAM, programDir / "qm_downloader");
  qmctltest::ToolProcess run(dir.path(), "installer");
  ASSERT_TRUE(run.start({(programDir / "qm_downloader").string()}));
  // A script that fails leaves the window up: the run is ended after a generous while.
  EXPECT_EQ(run.waitOrEnd(std::chrono::seconds(240)), 0);
  const std::string out = run.out();
  EXPECT_NE(out.find("automation: wait layout_install_ok visible 120000 ok"), std::string::npos) << out;
  EXPECT_NE(out.find("automation: click closebtn ok"), std::string::npos);
  // The log must show the program passing its third exit wait, not only closing the window.
  EXPECT_NE(out.find(" Wait exit 3"), std::string::npos);

  // The install lands under the programs folder inside the settings' temporary root.
  const fs::path installed = dir.path() / "programs" / "Quillmark" / "Quillmark Demo Studio";
  EXPECT_TRUE(fs::exists(installed / "DemoStudio.exe")) << out;
  std::ifstream arguments(installed / "arguments.txt");
  std::string first;
  std::getline(arguments, first);
  // arguments.txt holds one argument per line, so its first line is the first switch the installer
  // received.
  EXPECT_EQ(first, "/VERYSILENT");
  // At least one request reached the fake update server.
  EXPECT_GE(update.count(), 1u);
  qmtest::UnsetEnv("TMPDIR");
}

}  // namespace
