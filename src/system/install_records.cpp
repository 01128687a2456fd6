// The registry and file records the install checks read and write.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry.h"
#include "system/install_checks.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "system/text_parsing.h"

namespace fs = std::filesystem;

namespace FuntionImpl {
namespace {

using platform::RegistryKey;
using platform::RegistryRoot;

// Path of the product's uninstall key, named by SoftwareName. Every read and write here opens it
// under the local machine.
std::wstring UninstallKey(const InstallHost& host) {
  return L"SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + host.SoftwareName();
}

constexpr const wchar_t* kRequestCount = L"RequestTooMuchTimes";

// Up to four numbers split at "."; missing or unreadable parts are 0.
std::array<int, 4> VersionParts(const std::string& text) {
  std::array<int, 4> parts{};
  std::size_t from = 0;
  for (int& part : parts) {
    // After the last dot, from passes the end, so the remaining parts keep 0: "4.8" gives {4, 8,
    // 0, 0}.
    if (from > text.size()) break;
    const std::size_t dot = std::min(text.find('.', from), text.size());
    part = textparse::LeadingNumber<int>(std::string_view(text).substr(from, dot - from)).value_or(0);
    from = dot + 1;
  }
  return parts;
}

// NetFrameworkVersion from the [Settings] section of the product's requirement file, read as the
// product writes it: lines of at most 1023 characters, the [Text] section ends the reading.
std::string RequiredNetFramework(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string required;
  bool inSettings = false;
  std::string piece;
  char c;
  const auto visit = [&](const std::string& line) {
    // Lines of fewer than two characters, such as a bare newline, are passed over.
    if (line.size() < 2) return true;
    // The marker may appear anywhere in the line. Once seen, inSettings stays set until the
    // reading ends.
    if (line.find("[Settings]") != std::string::npos) {
      inSettings = true;
      return true;
    }
    // Returning false stops the reading at once, so no key after [Text] is ever seen.
    if (line.find("[Text]") != std::string::npos) return false;
    const std::size_t eq = line.find('=');
    // The key must equal the whole text before '=', so "NetFrameworkVersion =4.8" does not match.
    // A later match replaces an earlier one, and the value keeps its line ending.
    if (inSettings && eq != std::string::npos && eq > 0 && line.compare(0, eq, "NetFrameworkVersion") == 0)
      required = line.substr(eq + 1);
    return true;
  };
  while (in.get(c)) {
    piece += c;
    // A line longer than 1023 characters is cut into 1023-character pieces, and each piece is
    // visited as its own line.
    if (c == '\n' || piece.size() == 1023) {
      if (!visit(piece)) return required;
      piece.clear();
    }
  }
  // A last line with no newline is still visited.
  if (!piece.empty()) visit(piece);
  return required;
}

}  // namespace

bool IsPendingRenamePath(const std::wstring& folder) {
  const std::optional<RegistryKey> key =
      RegistryKey::Open(RegistryRoot::LocalMachine, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager");
  if (!key) return false;
  const std::optional<std::vector<std::wstring>> renames = key->ReadMultiText(L"PendingFileRenameOperations");
  if (!renames) return false;
  // The added separator makes a rename under C:\App match while one under C:\App2 does not. The
  // match is a case-sensitive substring search anywhere in each entry.
  const std::wstring needle = folder + static_cast<wchar_t>(fs::path::preferred_separator);
  for (const std::wstring& entry : *renames)
    if (entry.find(needle) != std::wstring::npos) return true;
  return false;
}

// False for a missing key or value and for text over 129 characters; value is written only on
// success.
bool ReadUninstallValue(InstallHost& host, const std::wstring& name, std::wstring& value) {
  const std::optional<RegistryKey> key = RegistryKey::Open(RegistryRoot::LocalMachine, UninstallKey(host));
  if (!key) return false;
  std::optional<std::wstring> text = key->ReadText(name);
  // The window reads into a buffer of 260 bytes of UTF-16, terminating zero included.
  if (!text || text->size() + 1 > 260 / 2) return false;
  value = std::move(*text);
  return true;
}

bool WriteUninstallValue(InstallHost& host, const std::wstring& name, const std::wstring& value) {
  std::optional<RegistryKey> key = RegistryKey::Create(RegistryRoot::LocalMachine, UninstallKey(host));
  return key && key->WriteText(name, value) == platform::RegistryResult::Ok;
}

// One character, the digit of the count; the count stays at 9 so that it stays a digit.
bool IncreaseRequestCount(InstallHost& host) {
  std::wstring stored;
  int count = 0;
  // The count is the first character's distance from '0'; an absent or empty value leaves it at 0.
  if (ReadUninstallValue(host, kRequestCount, stored) && !stored.empty()) count = stored[0] - L'0';
  // A count below 1, from no value or a non-digit first character, becomes 1. Otherwise it rises
  // by one up to 9, so "3" becomes "4" and "9" stays "9".
  count = count < 1 ? 1 : std::min(count + 1, 9);
  return WriteUninstallValue(host, kRequestCount, std::wstring(1, static_cast<wchar_t>(L'0' + count)));
}

bool IsCdnForbidden(InstallHost& host) {
  std::wstring stored;
  if (!ReadUninstallValue(host, kRequestCount, stored)) return false;
  // The CDN is forbidden once the stored count reaches 4, that is, after four increments from
  // nothing. An unreadable value counts as 0 and allows the CDN.
  return textparse::LeadingNumber<int>(WideToAnsi(stored), 10, true).value_or(0) >= 4;
}

bool WillShowNetFrameCheck(const std::wstring& installFolder) {
  // The value still carries its line ending, which is stripped before use so that "4.8\r\n"
  // compares as "4.8". An empty result means no check is needed.
  std::string required = RequiredNetFramework(fs::path(installFolder) / "NetFrameCheck.db");
  while (!required.empty() && (required.back() == '\n' || required.back() == '\r')) required.pop_back();
  if (required.empty()) return false;
  std::string installed;
  if (const std::optional<RegistryKey> key =
          RegistryKey::Open(RegistryRoot::LocalMachine, L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v4\\Client",
                            platform::RegistryView::Bits32))
    installed = WideToAnsi(key->ReadText(L"Version").value_or(L""));
  LOG(INFO) << " LocalNetFrame: " << installed << ", NeedNetFrame: " << required;
  const std::array<int, 4> have = VersionParts(installed), need = VersionParts(required);
  // The parts are compared in order and the first difference decides, so installed 4.7 against
  // required 4.8 gives true. Equal versions give false.
  for (std::size_t i = 0; i < have.size(); ++i)
    if (have[i] != need[i]) return have[i] < need[i];
  return false;
}

std::uint32_t GetFileSizeOf(const fs::path& file) {
  const std::int64_t size = GetFileSize(file);
  // A negative size, the unreadable case, gives 0. Larger files keep only their low 32 bits, so a
  // 5368709120-byte file reports 1073741824.
  return size < 0 ? 0 : static_cast<std::uint32_t>(static_cast<std::uint64_t>(size) & 0xFFFFFFFFu);
}

}  // namespace FuntionImpl
