/*
 * Turns libcurl codes and download-engine results into short causes for error messages.
 * FailureCause switches on the engine result and sends length-probe failures to ProbeCause, which
 * reads the DownloadFailure fields and falls back to CurlCause for transfer errors.
 */
#include "app/qmctl/failure_text.h"

#include <curl/curl.h>

namespace qmctl {

std::string CurlCause(int code) {
  // Most causes carry the curl number. Unsupported scheme and too many redirects go without it,
  // and unknown codes use libcurl's own text.
  const std::string suffix = " (curl " + std::to_string(code) + ")";
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: return "unsupported address scheme";
    case CURLE_URL_MALFORMAT: return "malformed address" + suffix;
    case CURLE_COULDNT_RESOLVE_HOST: return "host not found" + suffix;
    case CURLE_COULDNT_CONNECT: return "connection refused" + suffix;
    case CURLE_OPERATION_TIMEDOUT: return "timed out" + suffix;
    case CURLE_PEER_FAILED_VERIFICATION: return "certificate not trusted" + suffix;
    case CURLE_SSL_CACERT_BADFILE: return "CA file not usable" + suffix;
    case CURLE_TOO_MANY_REDIRECTS: return "too many redirects";
    case CURLE_GOT_NOTHING: return "empty reply from the server" + suffix;
    default: return curl_easy_strerror(static_cast<CURLcode>(code)) + suffix;
  }
}

namespace {

// The order of checks matters: size first, then an endless redirect (3xx with no curl error), then
// any other non-2xx status such as "HTTP 404", then a curl error, and only then the missing
// length.
std::string ProbeCause(const DownloadFailure& f) {
  if (f.tooLarge) return "larger than the 2 GiB limit";
  if (f.httpStatus >= 300 && f.httpStatus <= 399 && f.curlCode == 0) return "redirects never end";
  if (f.httpStatus != 0 && (f.httpStatus < 200 || f.httpStatus > 299))
    return "HTTP " + std::to_string(f.httpStatus);
  if (f.curlCode != 0) return CurlCause(f.curlCode);
  return "the server sent no file length";
}

}  // namespace

bool IsLocalFailure(int result) { return result == ErrOpenLocalFile; }

std::string FailureCause(int result, const DownloadFailure& failure) {
  switch (result) {
    case ErrGetContentLength:
    case ErrTooManyRedirects: return ProbeCause(failure);
    case ErrOpenLocalFile:
      // The saved system error's message when there is one.
      return failure.localError ? failure.localError.message() : "cannot be opened or written";
    case ErrCreateThreads: return "no worker thread could be started";
    case ErrNetworkDown: return "no network";
    case ErrNoProgress: return "no progress for 30 s";
    case ErrCdnFail: return "the CDN keeps failing";
    case ErrIncomplete: return "incomplete";
    case ErrFileTooSmall: return "smaller than 1 MiB";
    default: return "failed";
  }
}

}  // namespace qmctl
