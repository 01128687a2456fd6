// The system registry: keys under the local-machine and current-user roots holding text, number
// and multi-text values. Key and value names compare without regard to letter case.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegistryRoot { LocalMachine, CurrentUser };

// Native is the program's own view. Bits32 is the view of a 32-bit program on 64-bit Windows: the
// local machine's SOFTWARE key is kept under SOFTWARE\Wow6432Node. Bits64 never redirects.
enum class RegistryView { Native, Bits32, Bits64 };

enum class RegistryResult {
  Ok,
  NotFound,      // no such key or value
  WrongType,     // the value exists with another type
  AccessDenied,
  Failed,
};

class RegistryKey {
 public:
  // Key paths use backslashes between their parts, as on Windows.
  static std::optional<RegistryKey> Open(RegistryRoot root, std::wstring_view path,
                                         RegistryView view = RegistryView::Native);
  // Opens the key, creating it and any missing parent first.
  static std::optional<RegistryKey> Create(RegistryRoot root, std::wstring_view path,
                                           RegistryView view = RegistryView::Native);

  RegistryKey(RegistryKey&&) noexcept;
  RegistryKey& operator=(RegistryKey&&) noexcept;
  ~RegistryKey();

  // The empty name is the key's default value.
  std::optional<std::wstring> ReadText(std::wstring_view name) const;
  std::optional<std::uint32_t> ReadNumber(std::wstring_view name) const;
  std::optional<std::vector<std::wstring>> ReadMultiText(std::wstring_view name) const;

  RegistryResult WriteText(std::wstring_view name, std::wstring_view value);
  RegistryResult WriteNumber(std::wstring_view name, std::uint32_t value);
  RegistryResult WriteMultiText(std::wstring_view name, const std::vector<std::wstring>& values);
  RegistryResult DeleteValue(std::wstring_view name);

  struct Impl;

 private:
  explicit RegistryKey(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
