/*
 * Reads and writes the machine identity under one HKLM key, converting the registry's wide text to
 * and from narrow strings. On reading, each value is optional on its own: a missing key leaves
 * both fields unset, and a missing value leaves only that field unset.
 */
#include "weblog/identity_registry.h"

#include "platform/registry.h"
#include "system/text_helpers.h"

namespace weblog {
namespace {

constexpr wchar_t kKey[] = L"SOFTWARE\\VevoVuruvor";
// The values are read into 260-byte buffers.
constexpr std::size_t kMaxValue = 259;

std::optional<std::string> Read(const platform::RegistryKey& key, const wchar_t* name) {
  auto value = key.ReadText(name);
  if (!value) return std::nullopt;
  std::string text = FuntionImpl::WideToAnsi(*value);
  // Leaves room for the terminator of a 260-byte buffer, so a longer value reads as its first 259
  // bytes.
  if (text.size() > kMaxValue) text.resize(kMaxValue);
  return text;
}

}  // namespace

StoredIdentity ReadStoredIdentity() {
  StoredIdentity out;
  auto key = platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kKey);
  if (!key) return out;
  out.guid = Read(*key, L"guid");
  out.userId = Read(*key, L"user_id");
  return out;
}

bool WriteStoredIdentity(const std::string& guid, const std::string& userId) {
  auto key = platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine, kKey);
  if (!key) return false;
  // The guid is written first. If that write fails, the short circuit skips user_id; if only the
  // user_id write fails, the new guid stays written.
  return key->WriteText(L"guid", FuntionImpl::AnsiToWide(guid)) == platform::RegistryResult::Ok &&
         key->WriteText(L"user_id", FuntionImpl::AnsiToWide(userId)) == platform::RegistryResult::Ok;
}

}  // namespace weblog
