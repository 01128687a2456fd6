// Collects a text reply (service answers, report answers) in memory, up to a bound.
#pragma once
#include <cstddef>
#include <string>

namespace qmnet {

// No service reply comes near this; a longer one is a broken or hostile server, and in a 32-bit
// process an endless reply would otherwise take the address space before the time-out.
inline constexpr std::size_t kMaxTextReply = 4u << 20;

struct TextReply {
  std::string* out = nullptr;
  bool tooLong = false;  // set when the reply passed the bound; `out` then holds its first bytes
};

// libcurl write hook; the user pointer is a TextReply. Fails (and so aborts the transfer) when
// there is nowhere to put the data or the reply passes the bound.
size_t AppendTextReply(char* data, size_t size, size_t count, void* reply);

// Logs an overlong reply; the address is written without its query, which may carry a signature.
void LogTooLongReply(const std::string& url);

}  // namespace qmnet
