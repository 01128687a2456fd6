/*
 * Implements the host's recorded side effects: each call from the code under test appends to a
 * list under the mutex, and the readers return copies, so the test thread can inspect them while
 * service threads keep recording.
 */
#include "recording_host.h"

#include <fstream>

namespace servicestest {

// The work directory is created on first use; an empty path or a creation failure yields an empty
// string.
std::wstring RecordingHost::WorkDir() {
  if (m_workDir.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(m_workDir, ec);
  return ec ? std::wstring() : m_workDir.wstring();
}

bool RecordingHost::LoadBannerImage(const std::wstring& file) {
  // The buffer starts zeroed, so a missing or short file never compares equal to the 8-byte PNG
  // signature.
  char head[8] = {};
  std::ifstream(std::filesystem::path(file), std::ios::binary).read(head, sizeof head);
  const bool png = std::string(head, sizeof head) == std::string("\x89PNG\r\n\x1a\n", 8);
  std::lock_guard lock(m_mutex);
  if (png) m_images.push_back(file);
  return png;
}

void RecordingHost::PostWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  std::lock_guard lock(m_mutex);
  m_posted.push_back({message, wParam, lParam});
}

int RecordingHost::ShowMessageBox(int msgType, bool withOwner) {
  std::lock_guard lock(m_mutex);
  m_boxes.push_back({msgType, withOwner});
  // Always reports 1, whatever box was asked for.
  return 1;
}

std::vector<PostedMessage> RecordingHost::posted() const {
  std::lock_guard lock(m_mutex);
  return m_posted;
}

std::vector<ShownBox> RecordingHost::boxes() const {
  std::lock_guard lock(m_mutex);
  return m_boxes;
}

std::vector<std::wstring> RecordingHost::loadedImages() const {
  std::lock_guard lock(m_mutex);
  return m_images;
}

}  // namespace servicestest
