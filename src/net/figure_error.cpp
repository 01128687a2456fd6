/*
 * Logs a text for a libcurl result code and returns 1 whatever the code. The table maps some codes
 * to fixed wide strings, which are converted with WideToAnsi before logging. Codes without a row
 * are logged as their number.
 */
#include "net/libcurl_tool.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace {

// Wide so the Chinese rows can be logged in the system code page.
const wchar_t* ErrorText(CURLcode code) {
  // Only the listed values have a row; every other value falls to the default and makes
  // figureError log the number instead.
  switch (static_cast<int>(code)) {
    case 1: return L"ProtoControl Unsupport!";
    case 2: return L"Init Failed!";
    case 3: return L"Curl RemotePath Error";
    case 4: return L"libcurl InitFailed，Please Try again!";
    case 5: return L"Cannt resovlve proxy!";
    case 6: return L"cannt resovlve server!";
    case 7: return L"Curl Connect Server Error";
    case 8: return L"FTP服务器非法回复";
    case 9: return L"Acess Denied!";
    case 10: return L"FTP连接失败";
    case 11: return L"FTP服务器未知回复";
    case 12: return L"FTP连接超时";
    case 13: return L"Curl unknow error!";
    case 14: return L"Curl unknow error!";
    case 15: return L"内部故障";
    case 16: return L"HTTP2错误";
    case 17: return L"FTP获取传输类型失败";
    case 18: return L"服务器返回文件大小非法";
    case 22: return L"HTTP请求错误";
    case 23: return L"接收数据错误";
    case 25: return L"上传数据错误";
    case 26: return L"本地文件读取错误";
    case 27: return L"内存不足";
    case 28: return L"Curl Time out";
    case 30: return L"FTP端口失败";
    case 33: return L"请求的数据范围错误";
    default: return nullptr;
  }
}

}  // namespace

int CLibcurlTool::figureError(CURLcode code) {
  if (const wchar_t* text = ErrorText(code))
    LOG(INFO) << " " << FuntionImpl::WideToAnsi(text);
  else
    LOG(INFO) << " Curl Else Error: " << static_cast<int>(code);
  // Returns 1 for every code, so the return value carries no information about the error.
  return 1;
}
