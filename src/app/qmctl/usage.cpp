/*
 * Keeps each command's help text in one table and builds from it the main usage, the per-command
 * help, the synopsis and the usage-error messages. Each function that takes a command name looks
 * it up through Find, so an unknown name gives empty text or the generic usage line. The download
 * exit codes are kept in a separate table and are appended only to download's help.
 */
#include "app/qmctl/usage.h"

#include <cstdio>

namespace qmctl {
namespace {

// The three strings are printed as they stand, so their layout is the printed layout.
struct CommandText {
  const char* name;
  const char* synopsis;
  const char* body;  // description and options, indented
};

// MainUsage lists the commands in this order. Each body line starts with four spaces and ends with
// a newline, and option descriptions start in one column. A new command added here is picked up by
// Find, MainUsage, CommandHelp, CommandSynopsis and UsageError.
constexpr CommandText kCommands[] = {
    {"config", "qmctl config [--skin FILE] [--json]",
     "    Refresh the product record from the update server as the installer does, and print it.\n"
     "    Exit 0 when the server's reply was used, 3 when the embedded record was used instead.\n"
     "    --skin FILE       take the embedded record from this skin package instead of the built-in one\n"
     "    --json            print the record as one JSON object keyed by its field names, no log lines\n"},
    {"download", "qmctl download [OPTION]... URL FILE",
     "    Fetch URL into FILE with the installer's segmented, resumable download engine. An interrupted\n"
     "    run keeps FILE and its resume record FILE.xml; the same command continues it. Files of 2 GiB\n"
     "    and more are refused.\n"
     "    --threads N       connections, 1..256 (default: max(4, processors * 8 / 5))\n"
     "    --ca-file FILE    trust this CA certificate (PEM) besides the system's; verification stays on\n"
     "    --md5 HEX         check the finished file against this MD5 digest (exit 16 when it differs)\n"
     "    --min-size        fail a finished file below 1 MiB\n"
     "    --probe-event     send the length probe's summary event\n"
     "    --log FILE        write the engine's log lines to FILE\n"
     "    --events          print the reported events on standard error at the end\n"},
    {"md5", "qmctl md5 FILE...",
     "    Print the MD5 digest of each FILE as md5sum does; \"-\" reads standard input.\n"},
    {"verify", "qmctl verify FILE...",
     "    Check the embedded signature of each FILE as the installer does before it runs a download,\n"
     "    and print its verdict. The signer must chain to a trusted root. Exit 0 when every FILE\n"
     "    verified, 1 when any did not.\n"},
    {"event", "qmctl event [--skin FILE] CATEGORY ACTION LABEL [--wait]",
     "    Send one analytics event as the installer does, with the embedded record's product, and wait\n"
     "    until the sender has delivered it and its funnel records. Each request is printed on standard\n"
     "    output as it leaves; log lines go to standard error. galog.json is kept in the current folder.\n"
     "    Exit 0 when everything arrived, 4 when telemetry is off (AutoRun=1), 5 when a report failed.\n"
     "    --wait            send the event itself at once, as the installer's last events are sent\n"
     "    --skin FILE       take the embedded record from this skin package instead of the built-in one\n"},
    {"identity", "qmctl identity",
     "    Establish the machine identity of the reporting library as the telemetry sender does, and\n"
     "    print its guid and user id. Exit 0, or 5 when no identity could be established.\n"},
    {"companions", "qmctl companions --installer-name NAME",
     "    Ask the content service for the companion programs a toolkit installer named NAME would get\n"
     "    and print the accepted ones as a JSON array (log lines on standard error). Exit 1 when the\n"
     "    request failed (the cause is printed), 4 when NAME carries no companion key.\n"},
    {"country", "qmctl country",
     "    Look up the country code as the installer's country gate does and print it with \"allowed\"\n"
     "    or \"excluded\" against the embedded record's forbidden countries. Exit 0 either way, 1 when\n"
     "    the lookup failed.\n"},
    {"proxy", "qmctl proxy",
     "    Print the user's proxy settings as the installer finds and logs them (script, proxy server,\n"
     "    bypass list, and the number of the last item set). Exit 1 when they cannot be read.\n"},
    {"skin-preview", "qmctl skin-preview [--skin ZIP] [--layout FILE] [--language CODE] (--out FILE.png | --window)",
     "    Render a layout of the skin package with a language's texts applied by control name from its\n"
     "    language file: to a PNG of the window's size, or in a window on the display until it is closed.\n"
     "    Exit 1 when the package, the layout or the picture cannot be read or written, or there is no\n"
     "    display.\n"
     "    --skin ZIP        take the skin package from this file instead of the built-in one\n"
     "    --layout FILE     the layout file in the package (default: InstallMainWnd.xml)\n"
     "    --language CODE   the texts of this language's service code: en ja zh-cn es de fr ru pt ar it\n"
     "                      zh-tw ko nl id tr hi th my se cz (default: en)\n"
     "    --out FILE.png    write the rendered window to FILE.png\n"
     "    --window          show the window until it is closed\n"},
    {"snapshot", "qmctl snapshot --out DIR [--skin ZIP]",
     "    Render headless, as PNG files in DIR, every message box type (msgbox-TT-CODE.png), the main\n"
     "    window's first page (main-CODE.png), the slide show (slides-N-CODE.png) and the installer\n"
     "    window's pages (window-PAGE-CODE.png; PAGE: product, settings, licence, running-10,\n"
     "    running-50, running-90, success, failure) in each of the twenty languages, the start-up\n"
     "    window at a few animation frames (start-NN.png), and per language one contact sheet of its\n"
     "    pictures (sheet-CODE.png). CODE is the language's service code. Exit 1 when the package or a\n"
     "    layout cannot be read or a picture cannot be written.\n"
     "    --out DIR         the folder for the pictures (made when missing)\n"
     "    --skin ZIP        take the skin package from this file instead of the built-in one\n"},
};

// Linear search by exact, case-sensitive name; the first match is used. Returns nullptr when no
// command has the name.
const CommandText* Find(const std::string& name) {
  for (const auto& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace

// The table is built once, on the first call, as a function-local static, and the returned
// reference stays valid for the rest of the program. Codes that are the tool's own have an empty
// name.
const std::vector<ExitCode>& DownloadExitCodes() {
  static const std::vector<ExitCode> codes = {
      {0, "", "the file is complete (and matches --md5)"},
      {1, "", "an input could not be read (--ca-file)"},
      {2, "", "usage error"},
      {6, "ErrGetContentLength", "no file length learned: HTTP error, no connection, refused address, too large"},
      {7, "ErrOpenLocalFile", "FILE cannot be opened or written"},
      {8, "ErrCreateThreads", "no worker thread could be started"},
      {9, "ErrNetworkDown", "the system reports no network"},
      {10, "ErrNoProgress", "no new byte for 30 s"},
      {11, "ErrCdnFail", "a CDN address failed more than three times per segment"},
      {12, "ErrIncomplete", "the engine stopped before all bytes were there"},
      {13, "ErrTooManyRedirects", "the length probe ended in too many redirects"},
      {15, "ErrFileTooSmall", "--min-size and the finished file is below 1 MiB"},
      {16, "ErrMd5Mismatch", "--md5 and the finished file's digest differs"},
      {130, "", "interrupted (Ctrl-C, SIGINT): run the same command again to resume"},
      {143, "", "terminated (SIGTERM): run the same command again to resume"},
  };
  return codes;
}

std::string MainUsage() {
  std::string text =
      "usage: qmctl COMMAND [OPTION]... [ARGUMENT]...\n"
      "       qmctl help [COMMAND] | --help | --version\n"
      "The release engineers' tool: the installer's product record, download engine, digest and analytics.\n";
  // Each command adds a blank line, its synopsis indented by two spaces, then its body, which
  // carries its own final newline.
  for (const auto& c : kCommands) text += std::string("\n  ") + c.synopsis + "\n" + c.body;
  // This text ends with a newline, like each body before it.
  text += "\nEvery command takes --help. Exit codes: \"qmctl download --help\".\n";
  return text;
}

std::string CommandHelp(const std::string& command) {
  const CommandText* c = Find(command);
  if (!c) return {};
  // For example, "md5" gives "usage: qmctl md5 FILE..." followed by the indented description.
  std::string text = std::string("usage: ") + c->synopsis + "\n" + c->body;
  if (command == "download") {
    text += "exit codes:\n";
    for (const ExitCode& e : DownloadExitCodes()) {
      char line[200];
      // The code is right-aligned in three columns and the name is padded to twenty. For example,
      // 6 prints as "    6  ErrGetContentLength  no file length learned: ...". An empty name
      // becomes twenty spaces. A line longer than the 199 characters the buffer holds would be cut
      // off by snprintf.
      std::snprintf(line, sizeof line, "  %3d  %-20s %s\n", e.code, e.name, e.meaning);
      text += line;
    }
  }
  return text;
}

std::string CommandSynopsis(const std::string& command) {
  const CommandText* c = Find(command);
  // For an unknown command the result is the empty string.
  return c ? c->synopsis : "";
}

// Returns 2 so that callers can return it directly as the exit code, the same "usage error" code
// listed for download.
int UsageError(const std::string& command, const std::string& problem) {
  std::fprintf(stderr, "qmctl: %s\n", problem.c_str());
  // A known command gets its own synopsis and a pointer to its --help; any other name gets the
  // generic usage line.
  if (const CommandText* c = Find(command))
    std::fprintf(stderr, "usage: %s\nTry 'qmctl %s --help'.\n", c->synopsis, c->name);
  else
    std::fprintf(stderr, "usage: qmctl COMMAND [OPTION]... [ARGUMENT]...\nTry 'qmctl --help'.\n");
  return 2;
}

}  // namespace qmctl
