// One promotional banner of the data service, as the product record caches it.
#pragma once
#include <string>

struct BannerRecord {
  std::wstring imageUrl;   // banner_url
  std::wstring jumpUrl;    // jump_url
  std::wstring caption;    // prompt
  std::wstring imageFile;  // local path of the downloaded image
  int number = 0;          // sort, 1-based
};
