/*
 * Serves one embedded resource from the linked-in bytes between the begin and end symbols; any
 * other type or id gives an empty result.
 */
#include "platform/resource.h"

extern "C" const unsigned char qm_skin_zip_begin[];
extern "C" const unsigned char qm_skin_zip_end[];

namespace platform {

ResourceBytes FindResource(std::string_view type, int id) {
  if (type == "ZIPRES" && id == 138) {
    return {qm_skin_zip_begin, static_cast<std::size_t>(qm_skin_zip_end - qm_skin_zip_begin)};
  }
  return {};
}

}  // namespace platform
