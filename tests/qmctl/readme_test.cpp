// The README shows the tool's usage text as the tool prints it, and every exit code it can end with.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/qmctl/usage.h"
#include "support/temp_dir.h"
#include "tool_process.h"

namespace {

TEST(QmctlReadme, CarriesTheUsageTextVerbatimAndEveryExitCode) {
  const std::string readme = qmctltest::ReadAll(std::filesystem::path(QM_SOURCE_DIR) / "README.md");
  ASSERT_FALSE(readme.empty());
  qmtest::TempDir dir;
  qmctltest::ToolProcess help(dir.path());
  ASSERT_EQ(help.run({"--help"}), 0);
  EXPECT_NE(readme.find("```text\n" + help.out() + "```\n"), std::string::npos)
      << "README.md must carry the output of `qmctl --help` in a text block, verbatim:\n" << help.out();
  for (const auto& code : qmctl::DownloadExitCodes()) {
    const std::string name = *code.name ? std::string(" `") + code.name + "` " : " ";
    const std::string row = "| " + std::to_string(code.code) + " |" + name + "|";
    EXPECT_NE(readme.find(row), std::string::npos) << "README.md exit-code table lacks the row " << row;
  }
  EXPECT_NE(readme.find("| 3 | | `config`"), std::string::npos) << "README.md lacks config's exit code 3";
}

}  // namespace
