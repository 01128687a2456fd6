#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "net/libcurl_tool.h"
#include "system/text_helpers.h"

namespace {

struct ErrorRow {
  int code;
  const char* utf8Text;  // what the line says; Chinese rows are logged in the system code page
};

// The rows most likely to be miswritten (full-width comma, shared texts, Chinese) plus the fallback.
const ErrorRow kRows[] = {
    {1, "ProtoControl Unsupport!"},
    {2, "Init Failed!"},
    {4, "libcurl InitFailed\xEF\xBC\x8CPlease Try again!"},
    {6, "cannt resovlve server!"},
    {7, "Curl Connect Server Error"},
    {8, "FTP服务器非法回复"},
    {13, "Curl unknow error!"},
    {14, "Curl unknow error!"},
    {16, "HTTP2错误"},
    {18, "服务器返回文件大小非法"},
    {22, "HTTP请求错误"},
    {23, "接收数据错误"},
    {27, "内存不足"},
    {28, "Curl Time out"},
    {33, "请求的数据范围错误"},
    {0, "Curl Else Error: 0"},
    {19, "Curl Else Error: 19"},
    {24, "Curl Else Error: 24"},
    {60, "Curl Else Error: 60"},
    {99, "Curl Else Error: 99"},
};

TEST(FigureError, LogsOneLineOfTheTableAfterABlank) {
  for (const ErrorRow& row : kRows) {
    SCOPED_TRACE(row.code);
    qmtest::LogCapture log;
    EXPECT_EQ(CLibcurlTool::figureError(static_cast<CURLcode>(row.code)), 1);
    const std::string expected = " " + FuntionImpl::WideToAnsi(FuntionImpl::Utf8ToWide(row.utf8Text));
    EXPECT_EQ(log.messages(), std::vector<std::string>{expected});
  }
}

}  // namespace
