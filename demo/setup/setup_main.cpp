// qm_demo_setup: the demo product's silent installer, driven the way the network installer drives a
// product installer.
#include <iostream>

#include "product/start_record.h"
#include "setup/setup_arguments.h"
#include "setup/setup_run.h"

// Each begin and end pair brackets one embedded payload defined outside this file; the bytes
// between them are that file's content.
extern "C" const char qm_demo_product_begin[], qm_demo_product_end[];
extern "C" const char qm_demo_readme_begin[], qm_demo_readme_end[];
extern "C" const char qm_demo_sample_begin[], qm_demo_sample_end[];

namespace {

constexpr const char* kUsage =
    "usage: qm_demo_setup /VERYSILENT [/SP-] [/NORESTART] /DIR=\"FOLDER\" [/LANG=CODE] [/LOG[=\"FILE\"]]\n"
    "                     [/sptrack ARG]\n"
    "Installs the demo product into FOLDER. Exit 0 when installed, 2 when the command line was refused,\n"
    "4 when a file could not be written.\n";

// The length is end minus begin, so the view needs no terminator and can hold any bytes.
std::string_view Blob(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const demo::ParsedArguments parsed = demo::ParseSetupArguments(args);
  if (!parsed.options) {
    std::cerr << "qm_demo_setup: " << parsed.error << "\n" << kUsage;
    return demo::kSetupUsage;
  }
  // The third field is true only for the product program.
  const std::vector<demo::PayloadFile> files = {
      {"qm_demo_product", Blob(qm_demo_product_begin, qm_demo_product_end), true},
      {"readme.txt", Blob(qm_demo_readme_begin, qm_demo_readme_end), false},
      {"sample.dat", Blob(qm_demo_sample_begin, qm_demo_sample_end), false},
  };
  // RunSetup gets the original arguments joined back into one string.
  const int result = demo::RunSetup(*parsed.options, files, demo::JoinArguments(args));
  // The start log is prepared only after a successful install, and failing to prepare it turns
  // that success into kSetupFailed.
  if (result == demo::kSetupOk && !demo::MakeSharedFile(parsed.options->dir / demo::kStartLogName)) {
    std::cerr << "qm_demo_setup: cannot prepare " << (parsed.options->dir / demo::kStartLogName).string() << "\n";
    return demo::kSetupFailed;
  }
  return result;
}
