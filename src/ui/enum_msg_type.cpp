/*
 * Only MsgNetFramework has its own layout; every other kind uses MessageBox.xml.
 */
#include "ui/enum_msg_type.h"

std::wstring_view MessageBoxLayoutFile(EnumMsgType type) {
  return type == MsgNetFramework ? L"MessageBox_down.xml" : L"MessageBox.xml";
}
