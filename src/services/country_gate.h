// The country gate: the user's country from IP geolocation against the product's forbidden list.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace services {

class IServiceHost;

// The geolocation reply's `countryCode`; nothing when the reply does not parse. A reply without the
// member gives the empty code.
std::optional<std::wstring> ParseCountryReply(std::string_view reply);

// One geolocation request; a code it finds is cached in the host.
struct CountryLookup {
  int curlCode = 0;
  bool replied = false;  // the transfer succeeded with a reply that is not empty
  bool parsed = false;   // and the reply is JSON
};
CountryLookup LookUpCountry(IServiceHost& host);

// True when the user's country is excluded. Looks the country up while none is cached; without
// force, only when the product record names forbidden countries.
bool IsNotSupport(IServiceHost& host, bool force);

// The start-up check of the process entry: when the country is excluded, shows the "not supported
// in your country" box without owner, reports it and closes the window. True when it did.
bool RefuseExcludedCountryAtStartup(IServiceHost& host);

}  // namespace services
