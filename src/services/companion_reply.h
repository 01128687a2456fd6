// The content service's companion list and what the installer makes of each entry.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/shared_state.h"

namespace services {

// One element of `data`, as sent.
struct CompanionEntry {
  int pid = 0;
  int parent_pid = 0;
  std::string download;
  std::string file_size;
  std::string file_md5;
  std::string launch_name;
  std::string install_dir;
  std::string country_limit;
  std::string version;
};

struct CompanionReply {
  bool parsed = false;  // the reader's result, and no error text
  std::string errors;   // the reader's error text
  int status = 0;
  std::string msg;
  std::vector<CompanionEntry> data;
};
CompanionReply ParseCompanionReply(std::string_view reply);

// The local file name: the download address's last part with "_" + version before its extension.
std::wstring CompanionLocalName(const std::wstring& download, const std::wstring& version);

// The record of an entry, or the name of the field that would leave its folder.
struct CompanionCheck {
  CompanionRecord record;
  std::wstring localName;
  const char* unsafeField = nullptr;  // null when every name stays in its folder
};
CompanionCheck CheckCompanion(const CompanionEntry& entry);

}  // namespace services
