// The data service's privacy and banner replies.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace services {

struct PrivacyEntry {
  struct Url {
    std::string field;  // "p" privacy policy, "tc" terms of use
    std::string url;
  };
  std::string langCode;
  std::vector<Url> urls;
};

struct BannerEntry {
  std::string banner_url;
  std::string jump_url;
  std::string prompt;
  int sort = 0;
};

enum class CbsStatus {
  Ok,
  NotParsed,   // not JSON, or the reader reported errors
  ErrorReply,  // an object whose `code` is not the number 200
};

// The reply read; elements only from a JSON array (an object with code 200 has none).
struct PrivacyReply {
  CbsStatus status = CbsStatus::NotParsed;
  bool parseOk = false;
  std::size_t errorLength = 0;  // length of the reader's error text
  std::vector<PrivacyEntry> entries;
};
struct BannerReply {
  CbsStatus status = CbsStatus::NotParsed;
  bool parseOk = false;
  std::size_t errorLength = 0;
  std::vector<BannerEntry> entries;
};
PrivacyReply ParsePrivacyReply(std::string_view text);
BannerReply ParseBannerReply(std::string_view text);

}  // namespace services
