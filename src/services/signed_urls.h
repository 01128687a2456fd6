// Request addresses of the data service, signed with the key the service shares.
#pragma once
#include <cstdint>
#include <string>

#include "system/enum_language.h"

namespace FuntionImpl {

std::string GetPrivacyUrl(int pid);
std::string GetBannerPicUrl(int pid, EnumLanguage language);

// The same at a given time (seconds since 1970 UTC).
std::string GetPrivacyUrlAt(int pid, std::int64_t timestamp);
std::string GetBannerPicUrlAt(int pid, EnumLanguage language, std::int64_t timestamp);

}  // namespace FuntionImpl
