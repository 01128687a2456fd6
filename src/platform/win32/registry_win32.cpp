/*
 * Wraps a registry key handle in Impl, which closes it on destruction. Open and Create give a key
 * under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, optionally forcing the 32- or 64-bit view. Reads
 * return nullopt on any failure or type mismatch; writes map the Windows status onto
 * RegistryResult.
 */
#include "platform/registry.h"

#include <windows.h>

namespace platform {

struct RegistryKey::Impl {
  HKEY key = nullptr;
  ~Impl() {
    if (key) RegCloseKey(key);
  }
};

namespace {

// Any root other than LocalMachine means the current user.
HKEY RootKey(RegistryRoot root) { return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

REGSAM ViewFlag(RegistryView view) {
  switch (view) {
    case RegistryView::Bits32: return KEY_WOW64_32KEY;
    case RegistryView::Bits64: return KEY_WOW64_64KEY;
    // Other views add no flag and leave the process's default view.
    default: return 0;
  }
}

RegistryResult ResultOf(LONG status) {
  switch (status) {
    case ERROR_SUCCESS: return RegistryResult::Ok;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return RegistryResult::NotFound;
    case ERROR_ACCESS_DENIED: return RegistryResult::AccessDenied;
    default: return RegistryResult::Failed;
  }
}

// The raw bytes of a value of the given type, or nothing.
std::optional<std::wstring> Raw(HKEY key, std::wstring_view name, DWORD wanted) {
  const std::wstring n(name);
  // A first query gives type and size, the second reads; up to four tries when the value grows in
  // between, then nullopt.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != wanted)
      return std::nullopt;
    // Rounds the byte size up to whole characters, so 7 bytes get 4 wchar_t.
    std::wstring data((size + sizeof(wchar_t) - 1) / sizeof(wchar_t), L'\0');
    const LONG r = RegQueryValueExW(key, n.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (r == ERROR_MORE_DATA) continue;  // grew between the two calls
    if (r != ERROR_SUCCESS || type != wanted) return std::nullopt;
    // Keeps only whole characters read: 7 bytes give 3; a stored terminating zero stays for the
    // caller to trim.
    data.resize(size / sizeof(wchar_t));
    return data;
  }
  return std::nullopt;
}

RegistryResult Set(HKEY key, std::wstring_view name, DWORD type, const void* data, std::size_t bytes) {
  const std::wstring n(name);
  return ResultOf(RegSetValueExW(key, n.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(bytes)));
}

}  // namespace

RegistryKey::RegistryKey(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;
RegistryKey::~RegistryKey() = default;

std::optional<RegistryKey> RegistryKey::Open(RegistryRoot root, std::wstring_view path, RegistryView view) {
  const std::wstring p(path);
  auto impl = std::make_unique<Impl>();
  // Reading must work for an ordinary user too, who may not write the local machine's keys.
  LONG r = RegOpenKeyExW(RootKey(root), p.c_str(), 0, KEY_READ | KEY_WRITE | ViewFlag(view), &impl->key);
  // Falls back to read-only only on access denied; writes through such a key then report
  // AccessDenied.
  if (r == ERROR_ACCESS_DENIED) r = RegOpenKeyExW(RootKey(root), p.c_str(), 0, KEY_READ | ViewFlag(view), &impl->key);
  if (r != ERROR_SUCCESS) return std::nullopt;
  return RegistryKey(std::move(impl));
}

std::optional<RegistryKey> RegistryKey::Create(RegistryRoot root, std::wstring_view path, RegistryView view) {
  const std::wstring p(path);
  auto impl = std::make_unique<Impl>();
  if (RegCreateKeyExW(RootKey(root), p.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ | KEY_WRITE | ViewFlag(view), nullptr, &impl->key, nullptr) != ERROR_SUCCESS)
    return std::nullopt;
  return RegistryKey(std::move(impl));
}

std::optional<std::wstring> RegistryKey::ReadText(std::wstring_view name) const {
  std::optional<std::wstring> text = Raw(m_impl->key, name, REG_SZ);
  if (!text) text = Raw(m_impl->key, name, REG_EXPAND_SZ);
  if (!text) return std::nullopt;
  // Values written without their terminating zero are read as they are.
  if (const std::size_t end = text->find(L'\0'); end != std::wstring::npos) text->resize(end);
  return text;
}

std::optional<std::uint32_t> RegistryKey::ReadNumber(std::wstring_view name) const {
  const std::wstring n(name);
  DWORD type = 0, value = 0, size = sizeof(value);
  // Only a REG_DWORD of exactly four bytes is accepted; a larger value fails the query itself.
  if (RegQueryValueExW(m_impl->key, n.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    return std::nullopt;
  return value;
}

std::optional<std::vector<std::wstring>> RegistryKey::ReadMultiText(std::wstring_view name) const {
  std::optional<std::wstring> raw = Raw(m_impl->key, name, REG_MULTI_SZ);
  if (!raw) return std::nullopt;
  // Each string ends with a zero and one more ends the list; empty strings inside are kept (a
  // pending rename's deletion has an empty target).
  if (!raw->empty() && raw->back() == L'\0') raw->pop_back();
  std::vector<std::wstring> out;
  std::size_t from = 0;
  // E.g. the characters a, 0, 0, b, 0, 0 lose their last zero and split into "a", "" and "b".
  while (from < raw->size()) {
    // A last string without its zero ends at the size, as find gives npos.
    const std::size_t end = std::min(raw->find(L'\0', from), raw->size());
    out.push_back(raw->substr(from, end - from));
    from = end + 1;
  }
  return out;
}

RegistryResult RegistryKey::WriteText(std::wstring_view name, std::wstring_view value) {
  const std::wstring v(value);
  // The byte count includes the terminating zero.
  return Set(m_impl->key, name, REG_SZ, v.c_str(), (v.size() + 1) * sizeof(wchar_t));
}

RegistryResult RegistryKey::WriteNumber(std::wstring_view name, std::uint32_t value) {
  const DWORD v = value;
  return Set(m_impl->key, name, REG_DWORD, &v, sizeof(v));
}

RegistryResult RegistryKey::WriteMultiText(std::wstring_view name, const std::vector<std::wstring>& values) {
  std::wstring block;
  for (const std::wstring& v : values) block.append(v).push_back(L'\0');
  block.push_back(L'\0');
  // Each value gets a zero and the list one more: {"a", "b"} gives a, 0, b, 0, 0, six characters;
  // an empty list is a single zero.
  return Set(m_impl->key, name, REG_MULTI_SZ, block.data(), block.size() * sizeof(wchar_t));
}

RegistryResult RegistryKey::DeleteValue(std::wstring_view name) {
  const std::wstring n(name);
  return ResultOf(RegDeleteValueW(m_impl->key, n.c_str()));
}

}  // namespace platform
