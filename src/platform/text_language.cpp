#include <mutex>
#include <string>

#include "platform/canvas.h"

namespace platform {
namespace {

// Guards the language: written at start-up and by tools between pictures, read by every canvas.
std::mutex g_languageLock;
std::string g_language = "en";

}  // namespace

void SetTextLanguage(std::string_view tag) {
  std::lock_guard<std::mutex> lock(g_languageLock);
  g_language = tag.empty() ? "en" : std::string(tag);
}

std::string CurrentTextLanguage() {
  std::lock_guard<std::mutex> lock(g_languageLock);
  return g_language;
}

}  // namespace platform
