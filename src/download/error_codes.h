// Results of a download.
#pragma once

enum EnumErrorCode : int {
  ErrSuccess = 1,
  ErrGetContentLength = 6,
  ErrOpenLocalFile = 7,
  ErrCreateThreads = 8,
  ErrNetworkDown = 9,
  ErrNoProgress = 10,
  ErrCdnFail = 11,
  ErrIncomplete = 12,
  ErrTooManyRedirects = 13,
  ErrBadAddress = 14,
  ErrFileTooSmall = 15,
};

// The member name ("ErrNoProgress"); "ErrUnknown" for other values.
const char* ErrorCodeName(int code);
