// The toolkit's companion programs: asked from the content service, filled into the window's lists.
#pragma once
#include <string>

namespace services {

class IServiceHost;

enum class CompanionKeyResult {
  Found,
  NoSeparator,  // the file name has no "_"
  NoSymbol,     // the text after it is 20 characters or fewer, or does not begin with "2"
};
// The companion key carried in the installer's file name.
CompanionKeyResult CompanionKey(const std::wstring& installerPath, std::string& key);

// The kit-download request for a key.
std::string KitDownloadsUrl(const std::string& key, bool secondarySite, bool wow64);

enum class CompanionOutcome {
  Listed,          // the reply was read; accepted companions are in the lists
  NotToolkit,
  NoSeparator,
  NoSymbol,
  NoClient,
  TransferFailed,  // `curlCode` says why
  EmptyReply,
  BadReply,        // not JSON
};
struct CompanionFetch {
  CompanionOutcome outcome = CompanionOutcome::NotToolkit;
  int curlCode = 0;
  std::string url;
};
// The thread's work, with how it ended.
CompanionFetch FetchCompanions(IServiceHost& host);

// Thread entry; returns 0.
int GetSubProgramInfoThreadFunc(IServiceHost& host);

}  // namespace services
