/*
 * Turns the content service's companion reply into entries, and each entry into a record the lists
 * can hold. ParseCompanionReply reads the JSON through the json_reply helpers, so a member of the
 * wrong type reads as 0 or as empty text. CheckCompanion takes one of those entries, converts its
 * texts to wide strings and derives its local file name. It also names the first field whose name
 * would leave its folder.
 */
#include "services/companion_reply.h"

#include "services/json_reply.h"
#include "services/safe_names.h"
#include "system/text_helpers.h"

namespace services {

CompanionReply ParseCompanionReply(std::string_view text) {
  CompanionReply reply;
  JsonParse parse = ParseJson(text);
  reply.errors = std::move(parse.errors);
  // A reader that returns true but still leaves error text counts as a failure; on failure,
  // status, msg and data keep their defaults.
  reply.parsed = parse.ok && reply.errors.empty();
  if (!reply.parsed) return reply;
  const Json::Value& root = parse.root;
  reply.status = IntMember(root, "status");
  reply.msg = TextMember(root, "msg");
  // Each element becomes an entry even when it is no object: its members then read as 0 and empty
  // text.
  for (const Json::Value& e : ArrayMember(root, "data")) {
    CompanionEntry entry;
    entry.pid = IntMember(e, "pid");
    entry.parent_pid = IntMember(e, "parent_pid");
    entry.download = TextMember(e, "download");
    entry.file_size = TextMember(e, "file_size");
    entry.file_md5 = TextMember(e, "file_md5");
    entry.launch_name = TextMember(e, "launch_name");
    entry.install_dir = TextMember(e, "install_dir");
    entry.country_limit = TextMember(e, "country_limit");
    entry.version = TextMember(e, "version");
    reply.data.push_back(std::move(entry));
  }
  return reply;
}

namespace {

std::wstring FileNamePart(const std::wstring& download) {
  const std::size_t slash = download.rfind(L'/');
  return slash == std::wstring::npos ? download : download.substr(slash + 1);
}

}  // namespace

std::wstring CompanionLocalName(const std::wstring& download, const std::wstring& version) {
  const std::wstring name = FileNamePart(download);
  const std::size_t dot = name.rfind(L'.');
  const std::wstring base = dot == std::wstring::npos ? name : name.substr(0, dot);
  const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
  return base + L"_" + version + extension;
}

CompanionCheck CheckCompanion(const CompanionEntry& entry) {
  CompanionCheck check;
  CompanionRecord& r = check.record;
  r.pid = entry.pid;
  r.parent_pid = entry.parent_pid;
  // Address, size and checksum are converted as ANSI text; the three names are converted as UTF-8.
  r.download = FuntionImpl::AnsiToWide(entry.download);
  r.fileSize = FuntionImpl::AnsiToWide(entry.file_size);
  r.fileMd5 = FuntionImpl::AnsiToWide(entry.file_md5);
  r.launchName = FuntionImpl::Utf8ToWide(entry.launch_name);
  r.installDir = FuntionImpl::Utf8ToWide(entry.install_dir);
  r.version = FuntionImpl::Utf8ToWide(entry.version);
  const std::wstring& version = r.version;
  check.localName = CompanionLocalName(r.download, version);
  struct Name {
    const char* field;
    const std::string& sent;
    std::wstring used;
  };
  // Checked in this order, and only the first failing field is reported; the record stays filled
  // either way. The download is judged by its last part alone, since the address itself holds
  // slashes.
  const Name names[] = {
      {"launch_name", entry.launch_name, r.launchName},
      {"install_dir", entry.install_dir, r.installDir},
      {"version", entry.version, version},
      {"download", entry.download, FileNamePart(r.download)},
  };
  // The text as sent too: a NUL there would be cut off by a conversion and hide what follows.
  for (const Name& n : names) {
    if (n.sent.find('\0') != std::string::npos || !StaysInFolder(n.used)) {
      check.unsafeField = n.field;
      break;
    }
  }
  return check;
}

}  // namespace services
