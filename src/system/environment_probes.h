// Stateless queries about the machine.
#pragma once
#include <string>

namespace FuntionImpl {

std::string GetOSVersionName();
bool IsWindows11();
std::string GetSysLanguageName();
bool IsWow64();
double GetScreenResolution(int& width, int& height);
std::string GetFileVersionString(const std::wstring& filePath);
std::string GetUtc8TimeString();

}  // namespace FuntionImpl
