/*
 * Digests a whole byte string with one update.
 */
#include "platform/md5.h"

namespace platform {

std::optional<Md5Digest> Md5Of(std::string_view bytes) {
  Md5 md5;
  md5.update(bytes.data(), bytes.size());
  return md5.finish();
}

}  // namespace platform
