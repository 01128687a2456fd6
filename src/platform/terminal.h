// Whether the standard streams reach a person (a terminal) rather than a file or pipe, and how wide
// that terminal is.
#pragma once
#include <optional>

namespace platform {

enum class StdStream { Output, Error };
bool IsTerminal(StdStream stream);
// Columns of the terminal the stream shows in; nothing when it is no terminal or does not say.
std::optional<int> TerminalColumns(StdStream stream);
// Standard input delivers bytes unchanged (no line-end translation), for digests of piped data.
void UseBinaryStandardInput();

}  // namespace platform
