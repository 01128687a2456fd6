// The one TLS policy of every libcurl handle the program and its reporting library use.
#pragma once
#include <curl/curl.h>

namespace qmnet {

// HTTP and HTTPS only (redirects too), peer and host always verified. Without a trust anchor the
// system store counts, plus the configured extra CA; with one, that file alone is trusted.
CURLcode ApplyTlsPolicy(CURL* handle, const char* trustAnchor = nullptr);

}  // namespace qmnet
