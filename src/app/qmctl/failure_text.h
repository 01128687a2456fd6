// Why a download failed, in the words a person reads: "HTTP 404", "connection refused", ...
#pragma once
#include <string>

#include "download/download_impl.h"

namespace qmctl {

// The cause of an engine result other than success, from what the engine saw.
std::string FailureCause(int result, const DownloadFailure& failure);
// A libcurl result in words, with its number where that helps ("connection refused (curl 7)").
std::string CurlCause(int code);
// Whether the cause is about the local file (the message then names FILE instead of URL).
bool IsLocalFailure(int result);

}  // namespace qmctl
