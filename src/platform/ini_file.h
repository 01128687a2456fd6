// INI files read the way Windows' private-profile functions read them.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Section and key names match case-insensitively; the value is trimmed. Empty when absent.
std::optional<std::string> ReadIniString(const std::filesystem::path& file, std::string_view section,
                                         std::string_view key);
// Leading sign and digits of the value; def when the key is absent or holds no number.
int ReadIniInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int def);

}  // namespace platform
