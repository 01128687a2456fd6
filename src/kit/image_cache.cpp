#include "kit/image_cache.h"

#include <map>
#include <mutex>
#include <string>

#include "kit/control_factory.h"
#include "kit/paint_manager.h"

namespace {

struct Cache {
  std::mutex mutex;  // guards images
  std::map<std::wstring, std::shared_ptr<const platform::Image>> images;  // failures kept as null
};

Cache& Images() {
  static Cache cache;
  return cache;
}

std::wstring Key(std::wstring_view file) {
  std::wstring key = LowerAscii(file);
  for (auto& c : key)
    if (c == L'\\') c = L'/';
  return key;
}

}  // namespace

std::shared_ptr<const platform::Image> LoadSkinImage(std::wstring_view file) {
  if (file.empty()) return nullptr;
  const std::wstring key = Key(file);
  {
    std::lock_guard lock(Images().mutex);
    auto it = Images().images.find(key);
    if (it != Images().images.end()) return it->second;
  }
  std::shared_ptr<const platform::Image> image;
  std::string bytes;
  if (CPaintManagerUI::LoadResourceFile(file, bytes))
    if (auto decoded = platform::DecodeImage(bytes)) image = std::make_shared<const platform::Image>(std::move(*decoded));
  std::lock_guard lock(Images().mutex);
  return Images().images.emplace(key, image).first->second;
}

void ClearSkinImages() {
  std::lock_guard lock(Images().mutex);
  Images().images.clear();
}
