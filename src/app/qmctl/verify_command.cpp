// qmctl verify: the installer's verdict on each file's embedded signature.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/qmctl/arguments.h"
#include "app/qmctl/commands.h"
#include "app/qmctl/usage.h"
#include "platform/embedded_signature.h"
#include "system/signature_check.h"
#include "system/text_helpers.h"

int RunVerifyCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("verify").c_str(), stdout);
    return 0;
  }
  // No value means the arguments could not be used; this function then exits with 2 and prints
  // nothing more itself.
  const std::optional<std::vector<std::string>> names = qmctl::FileArguments("verify", argc, argv);
  if (!names) return 2;
  // Giving no FILE at all is a usage error: the message goes to standard error and the exit code
  // is 2.
  if (names->empty()) return qmctl::UsageError("verify", "verify needs a FILE");

  // Stays 0 only when every file is verified. A failure sets it to 1, but the loop still checks
  // and prints the remaining files.
  int status = 0;
  for (const std::string& name : *names) {
    const platform::trust::Verdict verdict = platform::VerifyFileSignature(std::filesystem::path(name));
    const std::string message =
        FuntionImpl::WideToAnsi(FuntionImpl::SignatureVerdictMessage(verdict, FuntionImpl::AnsiToWide(name)));
    // Some verdicts do not name their file; with several files each line must.
    const bool named = message.find("\"" + name + "\"") != std::string::npos;
    // The test looks for the name in double quotes, spelled exactly as given. For "a.exe", a
    // message without "\"a.exe\"" prints as "a.exe: <message>".
    std::printf("%s%s\n", named ? "" : (name + ": ").c_str(), message.c_str());
    if (verdict.status != platform::trust::kVerified) status = 1;
  }
  return status;
}
