/*
 * Classifies a sales site for reporting. GetChannelType checks the site number against a fixed
 * list of paid sites. GetBrandToken finds the site's row in the build's brand table. Where that
 * row leaves the token open, it picks between two encoded tokens by whether the package address
 * contains the row's encoded marker.
 */
#include "system/channel_brand.h"

#include <algorithm>
#include <cctype>

#include "build_settings.h"
#include "platform/base64.h"

namespace FuntionImpl {

std::string GetChannelType(int siteId) {
  constexpr int kPaidSites[] = {2, 8, 74, 84, 206, 293, 305, 338};
  return std::find(std::begin(kPaidSites), std::end(kPaidSites), siteId) != std::end(kPaidSites) ? "PPC" : "SEO";
}

std::string GetBrandToken(std::string packageUrl, int siteId) {
  // The address is lowercased first, so every substring test below is made against lowercase text.
  std::transform(packageUrl.begin(), packageUrl.end(), packageUrl.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto contains = [&](std::string_view part) { return packageUrl.find(part) != std::string::npos; };
  // Only the first row for the site is used, since every path inside the loop returns.
  for (const qm::build::BrandRow& row : qm::build::kBrandTable) {
    if (row.site != siteId) continue;
    if (siteId == 2) {
      if (contains("_bing_") || contains("_bing.")) return "Bing";
      if (contains("_yahoo_") || contains("_yahoo.")) return "Yahoo";
    }
    // A row with its own token, or with no marker, gives that token as it stands.
    if (*row.token || !*row.marker64) return row.token;
    const std::string marker = platform::Base64Decode(row.marker64).value_or("");
    const char* chosen = !marker.empty() && contains(marker) ? row.markedToken64 : row.otherToken64;
    // A text that fails to decode gives the empty token.
    return platform::Base64Decode(chosen).value_or("");
  }
  return std::to_string(siteId);
}

}  // namespace FuntionImpl
