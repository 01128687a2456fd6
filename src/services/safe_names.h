// Names that services hand the installer to use inside one of its folders.
#pragma once
#include <string_view>

namespace services {

// True when the name stays inside the folder it is joined to: one plain part, with no separator of
// either system, no drive or stream colon, no NUL, and not made of dots and blanks alone ("..",
// ".. "). The empty name stays too.
bool StaysInFolder(std::wstring_view name);

}  // namespace services
