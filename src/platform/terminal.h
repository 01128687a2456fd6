// Whether the standard streams reach a person (a terminal) rather than a file or pipe.
#pragma once

namespace platform {

enum class StdStream { Output, Error };
bool IsTerminal(StdStream stream);

}  // namespace platform
