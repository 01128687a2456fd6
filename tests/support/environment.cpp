/*
 * Sets and removes process environment variables for tests, using _putenv_s on Windows and setenv
 * or unsetenv elsewhere.
 */
#include "support/environment.h"

#include <cstdlib>

namespace qmtest {

#ifdef _WIN32
void SetEnv(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }
void UnsetEnv(const std::string& name) { _putenv_s(name.c_str(), ""); }  // an empty value removes it
#else
// The final 1 makes setenv overwrite an existing value, as _putenv_s does.
void SetEnv(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }
void UnsetEnv(const std::string& name) { unsetenv(name.c_str()); }
#endif

}  // namespace qmtest
