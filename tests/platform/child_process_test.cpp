// Starting a program and waiting for it in steps.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::ChildProcess;

// Writes a /bin/sh script with the given body and sets its permissions to exactly the given set.
fs::path Script(const fs::path& file, const std::string& body, fs::perms perms) {
  std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(file, perms);
  return file;
}

// Reads the file line by line; a missing file gives an empty list.
std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(ChildProcess, ArgumentsExitCodeAndAProgramWithoutItsExecuteBit) {
  qmtest::TempDir dir;
  const fs::path args = dir.path() / "args.txt";
  // Written like a downloaded file: readable, not marked runnable.
  const fs::path program = Script(dir.path() / "setup.exe", "printf '%s\\n' \"$@\" > '" + args.string() + "'\nexit 3",
                                  fs::perms::owner_read | fs::perms::owner_write);
  // The arguments arrive as one command line with a leading space. The expected list below shows
  // that it is split on spaces outside double quotes and the quotes are removed, so /DIR="/opt/a
  // b" becomes the single argument /DIR=/opt/a b.
  std::optional<ChildProcess> child =
      ChildProcess::Start(program, L" /VERYSILENT /DIR=\"/opt/a b\" /LANG=en /sptrack \"Setup_x.exe\"");
  ASSERT_TRUE(child);
  // Before any wait has seen the program end, no exit code is reported, even though this script
  // ends almost at once.
  EXPECT_EQ(child->ExitCode(), std::nullopt);
  EXPECT_TRUE(child->Wait(ChildProcess::kWaitForever));
  EXPECT_TRUE(child->Wait(0)) << "an ended program stays ended";
  EXPECT_EQ(child->ExitCode(), 3);
  // The script printed each argument on its own line, so the file holds the arguments exactly as
  // the program got them.
  EXPECT_EQ(Lines(args), (std::vector<std::string>{"/VERYSILENT", "/DIR=/opt/a b", "/LANG=en", "/sptrack", "Setup_x.exe"}));
}

TEST(ChildProcess, ShortWaitsEndWhileItRuns) {
  qmtest::TempDir dir;
  const fs::path flag = dir.path() / "go";
  const fs::path program =
      Script(dir.path() / "wait.sh", "while [ ! -e '" + flag.string() + "' ]; do sleep 0.01; done", fs::perms::owner_all);
  std::optional<ChildProcess> child = ChildProcess::Start(program, L"");
  ASSERT_TRUE(child);
  // The script loops until the flag file exists, so both bounded waits must return false while it
  // runs.
  EXPECT_FALSE(child->Wait(0));
  EXPECT_FALSE(child->Wait(20));
  // Creating the flag lets the loop end, and after that an unbounded wait succeeds with exit code
  // 0.
  std::ofstream(flag) << "";
  EXPECT_TRUE(child->Wait(ChildProcess::kWaitForever));
  EXPECT_EQ(child->ExitCode(), 0);
}

TEST(ChildProcess, WhatCannotStartGivesTheSystemsReason) {
  qmtest::TempDir dir;
  std::uint32_t error = 0;
  // A missing program gives the errno value ENOENT through the optional out-parameter.
  EXPECT_FALSE(ChildProcess::Start(dir.path() / "missing.exe", L"", &error));
  EXPECT_EQ(error, static_cast<std::uint32_t>(ENOENT));
  // This file has no #! line and no execute bit; for it the test asks only for some nonzero
  // reason.
  std::ofstream(dir.path() / "data.exe") << "not a program at all\n";
  error = 0;
  EXPECT_FALSE(ChildProcess::Start(dir.path() / "data.exe", L"", &error));
  EXPECT_NE(error, 0u);
}

}  // namespace
