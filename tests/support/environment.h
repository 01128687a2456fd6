// Environment variables for one test, on either system.
#pragma once
#include <string>

namespace qmtest {

void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

}  // namespace qmtest
