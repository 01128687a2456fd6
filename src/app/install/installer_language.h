// The language handed to the product's installer, and the record of it left for the product.
// The window uses the record too, after a package that is not a program.
#pragma once
#include "system/enum_language.h"

class CConfigure;

namespace app {

// The "/LANG=" value: the table code, with "jp" for Japanese on the products that expect it.
const wchar_t* InstallerLanguageCode(EnumLanguage language, int downloaderId);
// The table code without that exception ("en" outside the table).
const wchar_t* InstallerLanguageTableCode(EnumLanguage language);

// Writes the product's language record in the registry; false when it could not be written.
bool RecordInstallerLanguage(const CConfigure& config, EnumLanguage language);

}  // namespace app
