// The kinds of message the installer's message box shows, and the message it posts to its owner.
#pragma once
#include <cstdint>
#include <string_view>

enum EnumMsgType : std::int32_t {
  MsgReplace = 0,
  MsgQuietClose = 1,
  MsgCancel = 2,
  MsgAppExist = 3,
  MsgPathError = 4,
  MsgNetFramework = 5,
  MsgInstallTimeout = 6,
  MsgMd5Fail = 7,
  MsgUrlFail = 8,
  MsgInternetFail = 9,
  MsgInternetTimeout = 10,
  MsgNoEnoughSpace = 11,
  MsgClickShortcut = 12,
  MsgSpare = 13,
  MsgNotSupportCountry = 14,
};

inline constexpr int kMsgTypeCount = 15;

// Posted to the installer window (both parameters 0): delete the package and its resume record.
inline constexpr unsigned WM_DELETE_PACKAGE = 2943;

// The layout of the box for the type.
std::wstring_view MessageBoxLayoutFile(EnumMsgType type);
