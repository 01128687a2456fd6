/*
 * Appends reply chunks to a string, with kMaxTextReply as the bound on its whole size.
 */
#include "net/text_reply.h"

#include <algorithm>

#include "system/logging.h"

namespace qmnet {

size_t AppendTextReply(char* data, size_t size, size_t count, void* target) {
  auto* reply = static_cast<TextReply*>(target);
  if (!data || !reply || !reply->out) return 0;
  const size_t bytes = size * count;
  std::string& out = *reply->out;
  // With 10 bytes of room, a 16-byte chunk appends 10 bytes, sets tooLong and returns 0, which
  // stops the transfer.
  const size_t room = out.size() < kMaxTextReply ? kMaxTextReply - out.size() : 0;
  out.append(data, std::min(bytes, room));
  if (bytes <= room) return bytes;
  reply->tooLong = true;
  return 0;
}

void LogTooLongReply(const std::string& url) {
  LOG(INFO) << " Reply longer than " << kMaxTextReply << " bytes, transfer stopped: " << url.substr(0, url.find('?'));
}

}  // namespace qmnet
