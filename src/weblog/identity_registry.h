// The machine identity kept in the registry: HKLM "SOFTWARE\VevoVuruvor", values "guid" and "user_id".
#pragma once
#include <optional>
#include <string>

namespace weblog {

struct StoredIdentity {
  std::optional<std::string> guid;
  std::optional<std::string> userId;
};

StoredIdentity ReadStoredIdentity();
// False when the key cannot be created or a value not written.
bool WriteStoredIdentity(const std::string& guid, const std::string& userId);

}  // namespace weblog
