/*
 * Reports the effective user of the process, with its passwd name, or "?" when no name is found.
 */
#include <pwd.h>
#include <unistd.h>

#include "product/start_record.h"

namespace demo {

CurrentUser GetCurrentUser() {
  const uid_t uid = geteuid();
  const passwd* entry = getpwuid(uid);
  return {entry && entry->pw_name ? entry->pw_name : "?", static_cast<long>(uid)};
}

}  // namespace demo
