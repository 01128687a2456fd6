// The demo installer's command line as the network installer writes it, and what it refuses.
#include <gtest/gtest.h>

#include "setup/setup_arguments.h"

namespace {

using demo::ParseSetupArguments;

TEST(SetupArguments, AcceptsTheInstallersSwitches) {
  const struct {
    std::vector<std::string> args;
    std::string dir, language, track;
    std::optional<std::string> log;
  } cases[] = {
      // As split from a Windows-style command line: the quotes are gone already.
      {{"/VERYSILENT", "/SP-", "/NORESTART", "/DIR=/opt/Demo Studio", "/LANG=jp", "/LOG=/tmp/a b/Setup.log",
        "/sptrack", "qm_downloader.exe"},
       "/opt/Demo Studio", "jp", "qm_downloader.exe", "/tmp/a b/Setup.log"},
      // Handed over whole, quotes and all.
      {{"/VERYSILENT", "/DIR=\"/opt/Demo Studio\"", "/LOG=\"/tmp/x.log\"", "/sptrack", "\"qm_downloader.exe\""},
       "/opt/Demo Studio", "", "qm_downloader.exe", "/tmp/x.log"},
      // Names are case-blind; a bare /LOG asks for the default log; empty arguments are skipped.
      {{"/verysilent", "", "/dir=/d", "/Log", "/SPTRACK", "null"}, "/d", "", "null", ""},
      // The last of a repeated switch wins.
      {{"/VERYSILENT", "/DIR=/a", "/DIR=/b", "/LANG=en", "/LANG=de"}, "/b", "de", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseSetupArguments(c.args);
    ASSERT_TRUE(parsed.options) << c.args[1] << ": " << parsed.error;
    EXPECT_EQ(parsed.options->dir, c.dir);
    EXPECT_EQ(parsed.options->language, c.language);
    EXPECT_EQ(parsed.options->track, c.track);
    EXPECT_EQ(parsed.options->log.has_value(), c.log.has_value()) << c.dir;
    if (c.log && parsed.options->log) {
      EXPECT_EQ(*parsed.options->log, *c.log);
    }
  }
}

TEST(SetupArguments, RefusesWhatItCannotDo) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"/VERYSILENT", "/DIR=/d", "/SILENT"}, "unknown switch /SILENT"},
      {{"/VERYSILENT", "/DIR=/d", "extra"}, "unknown switch extra"},
      {{"/DIR=/d"}, "only silent installs are supported: /VERYSILENT is missing"},
      {{"/VERYSILENT", "/LANG=en"}, "/DIR is missing"},
      {{"/VERYSILENT", "/DIR="}, "/DIR needs a folder"},
      {{"/VERYSILENT", "/DIR=\"\""}, "/DIR needs a folder"},
      {{"/VERYSILENT", "/DIR=\"/opt/Demo"}, "unclosed quote in /DIR=\"/opt/Demo"},
      {{"/VERYSILENT", "/DIR=/d", "/LOG="}, "/LOG= needs a file"},
      {{"/VERYSILENT", "/DIR=/d", "/sptrack"}, "/sptrack needs an argument"},
      {{"/VERYSILENT=1", "/DIR=/d"}, "/VERYSILENT=1 takes no value"},
      {{"/VERYSILENT", "/DIR=/d", "/LANG="}, "/LANG needs a language code"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseSetupArguments(c.args);
    EXPECT_FALSE(parsed.options) << c.error;
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
