// Which kind of listing and which brand or channel of the maker a sales site belongs to.
#pragma once
#include <string>

namespace FuntionImpl {

// "PPC" for paid advertising sites, "SEO" for every other site.
std::string GetChannelType(int siteId);
// The site's brand token from the build's brand table; for some sites it depends on the package
// address. A site outside the table gives its number in decimal.
std::string GetBrandToken(std::string packageUrl, int siteId);

}  // namespace FuntionImpl
