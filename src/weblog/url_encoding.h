// Encodings of values placed in a query or a form body.
#pragma once
#include <string>
#include <string_view>

namespace weblog {

// Every byte but letters, digits and - . _ ~ as %XX, so that "&", "=", "#", spaces and UTF-8 text
// inside a value arrive as one value.
std::string EscapeValue(std::string_view value);

// Form encoding: as EscapeValue, but a space becomes "+".
std::string FormEncode(std::string_view value);

// The GA4 query fragment's encoding: letters, digits and - _ . ! ~ & = * ' ( ) stay, every other
// byte becomes %xx. A "%" that already starts a %XX escape is kept, so values escaped by the
// fragment's builder are not encoded twice.
std::string EncodeGa4Fragment(std::string_view fragment);

}  // namespace weblog
