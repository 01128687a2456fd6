#include "platform/resource.h"

#include <windows.h>
#undef FindResource  // the A/W macro would rename the function defined here

#include "platform/text.h"

namespace platform {

// Resources of the program file itself (res/version.rc.in); they stay mapped while it runs.
ResourceBytes FindResource(std::string_view type, int id) {
  const std::wstring wideType = AnsiToWide(type);
  HRSRC info = FindResourceW(nullptr, MAKEINTRESOURCEW(id), wideType.c_str());
  if (!info) return {};
  HGLOBAL loaded = LoadResource(nullptr, info);
  const DWORD size = SizeofResource(nullptr, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data || size == 0) return {};
  return {static_cast<const unsigned char*>(data), size};
}

}  // namespace platform
