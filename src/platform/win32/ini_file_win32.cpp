#include "platform/ini_file.h"

#include <windows.h>

#include <vector>

#include "platform/text.h"

namespace platform {

// GetPrivateProfileString trims the value, drops enclosing quotes and matches names in any case.
// A default no value can hold tells an absent key from an empty one.
std::optional<std::string> ReadIniString(const std::filesystem::path& file, std::string_view section,
                                         std::string_view key) {
  static constexpr wchar_t kAbsent[] = L"\x1\x2qm-absent\x2\x1";
  const std::wstring wideSection = AnsiToWide(section);
  const std::wstring wideKey = AnsiToWide(key);
  std::vector<wchar_t> buf(256);
  for (;;) {
    const DWORD n = GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), kAbsent, buf.data(),
                                             static_cast<DWORD>(buf.size()), file.wstring().c_str());
    if (n + 2 < buf.size() || buf.size() >= (1u << 20)) {
      std::wstring value(buf.data(), n);
      if (value == kAbsent) return std::nullopt;
      return WideToAnsi(value);
    }
    buf.resize(buf.size() * 4);  // the value filled the buffer: it may have been cut
  }
}

}  // namespace platform
