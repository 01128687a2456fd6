#include <cstdio>

#include "download/download_impl.h"
#include "download/file_md5.h"
#include "system/logging.h"
#include "system/text_helpers.h"

int CDownLoadImpl::checkMD5(const std::wstring& path, const std::wstring& md5, const std::wstring& md5Extra,
                            const std::wstring& version) {
  const std::string ansiPath = FuntionImpl::WideToAnsi(path);
  std::string hex;
  FileMd5Hex(ansiPath, hex);  // an unreadable file has the digest of empty input
  const std::wstring digest = FuntionImpl::AnsiToWide(hex);

  if (!version.empty()) {
    if (std::FILE* marker = std::fopen((ansiPath + ".db").c_str(), "wb")) {
      const std::string text = FuntionImpl::WideToAnsi(version) + "###" + hex;
      std::fwrite(text.data(), 1, text.size(), marker);
      std::fclose(marker);
    }
  }

  // Without a whole digest (no MD5 in the crypto library) an empty expected digest would match.
  const int result = hex.size() == 32 && (digest == md5 || digest == md5Extra) ? 1 : 0;
  LOG(INFO) << " MD5 of file " << ansiPath << " is " << hex << ", result " << result;
  return result;
}
