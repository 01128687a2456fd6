#include "kit/image_cache.h"

#include <filesystem>
#include <fstream>
#include <iterator>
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

// Pictures fetched at run time (banners) live on disk by absolute path, not in the skin.
bool IsDiskPath(std::wstring_view file) { return std::filesystem::path(file).is_absolute(); }

bool ReadDiskFile(std::wstring_view file, std::string& bytes) {
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::shared_ptr<const platform::Image> LoadSkinImage(std::wstring_view file) {
  if (file.empty()) return nullptr;
  const std::wstring key = IsDiskPath(file) ? std::wstring(file) : Key(file);
  {
    std::lock_guard lock(Images().mutex);
    auto it = Images().images.find(key);
    if (it != Images().images.end()) return it->second;
  }
  std::shared_ptr<const platform::Image> image;
  std::string bytes;
  const bool onDisk = IsDiskPath(file);
  if (onDisk ? ReadDiskFile(file, bytes) : CPaintManagerUI::LoadResourceFile(file, bytes))
    if (auto decoded = platform::DecodeImage(bytes)) image = std::make_shared<const platform::Image>(std::move(*decoded));
  // A disk file may still be on its way: only a picture that loaded is kept for it.
  if (onDisk && !image) return nullptr;
  std::lock_guard lock(Images().mutex);
  return Images().images.emplace(key, image).first->second;
}

void ClearSkinImages() {
  std::lock_guard lock(Images().mutex);
  Images().images.clear();
}
