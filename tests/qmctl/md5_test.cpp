// qmctl md5 prints what md5sum prints, standard input included.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "system/text_helpers.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

// Five files hold the same bytes under names that need different handling in md5sum-style output,
// so one digest must appear on every line, with only the name escaping and the leading backslash
// varying.
TEST(QmctlMd5, StandardInputAndEscapedNamesAsMd5sumPrintsThem) {
  qmtest::TempDir dir;
  const fs::path files = dir.path() / "files";
  fs::create_directories(files);
  const std::string data = qmctltest::PatternBytes(3 * 1048576 + 11);
  // A name with a backslash or newline turns `\` into `\\` and a newline into `\n`, and the line
  // then starts with a backslash; "-x" checks that after "--" a leading dash is read as a name.
  const std::vector<std::string> names = {"plain.bin", "back\\slash.bin", "line\nbreak.bin", "both\\\n.bin", "-x"};
  for (const auto& n : names) qmctltest::WriteAll(files / n, data);
  qmctltest::WriteAll(dir.path() / "input.bin", data);

  // Names relative to the folder, as people type them; "--" before a name that starts with a dash.
  std::vector<std::string> args = {"md5", "--"};
  for (const auto& n : names) args.push_back((files / n).string());
  qmctltest::ToolProcess tool(dir.path(), "qmctl");
  ASSERT_EQ(tool.run(args), 0) << tool.err();

  const std::string digest = FuntionImpl::Md5Hex(data);
  const std::string f = files.string() + "/";
  // For "both\\\n.bin" (backslash then newline) the expected name is both\\\n.bin in the output
  // text, because the backslash is doubled first and the newline then becomes backslash-n.
  EXPECT_EQ(tool.out(), digest + "  " + f + "plain.bin\n" +                 //
                            "\\" + digest + "  " + f + "back\\\\slash.bin\n" +  //
                            "\\" + digest + "  " + f + "line\\nbreak.bin\n" +   //
                            "\\" + digest + "  " + f + "both\\\\\\n.bin\n" +   //
                            digest + "  " + f + "-x\n");

  qmctltest::ToolProcess stdinRun(dir.path(), "stdin");
  // "-" names standard input, fed here from input.bin, and it is printed as "-" in place of a
  // path.
  ASSERT_EQ(stdinRun.run({"md5", "-"}, dir.path() / "input.bin"), 0) << stdinRun.err();
  EXPECT_EQ(stdinRun.out(), digest + "  -\n");
  qmctltest::ToolProcess empty(dir.path(), "empty");
  // No input path is passed, so ToolProcess::start opens /dev/null as standard input and the tool
  // digests zero bytes.
  ASSERT_EQ(empty.run({"md5", "-"}), 0);
  EXPECT_EQ(empty.out(), "d41d8cd98f00b204e9800998ecf8427e  -\n");
}

}  // namespace
