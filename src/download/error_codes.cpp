/*
 * Turns each result code into its enum member's name as text.
 */
#include "download/error_codes.h"

const char* ErrorCodeName(int code) {
  switch (code) {
    case ErrSuccess: return "ErrSuccess";
    case ErrGetContentLength: return "ErrGetContentLength";
    case ErrOpenLocalFile: return "ErrOpenLocalFile";
    case ErrCreateThreads: return "ErrCreateThreads";
    case ErrNetworkDown: return "ErrNetworkDown";
    case ErrNoProgress: return "ErrNoProgress";
    case ErrCdnFail: return "ErrCdnFail";
    case ErrIncomplete: return "ErrIncomplete";
    case ErrTooManyRedirects: return "ErrTooManyRedirects";
    case ErrBadAddress: return "ErrBadAddress";
    case ErrFileTooSmall: return "ErrFileTooSmall";
    // Codes with no member, such as 0 or 2 to 5, land here and give "ErrUnknown".
    default: return "ErrUnknown";
  }
}
