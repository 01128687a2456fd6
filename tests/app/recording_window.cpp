/*
 * Implements the test window that the install worker drives. Each window call made on the worker's
 * thread appends to a list or bumps a counter under one mutex, and the accessors the test calls
 * afterwards return copies taken under that same mutex. The public fields (configuration, labels,
 * work folder, language, load count) are set by the test before the run and are read without the
 * lock.
 */
#include "recording_window.h"

namespace apptest {

int RecordingWindow::LoadConfigFile() {
  // Only counts the call and reports success with 0; the product record stays whatever the test
  // put in config.
  ++loadConfigFileCalls;
  return 0;
}

std::optional<std::wstring> RecordingWindow::LayoutLabelText(const std::string& name) const {
  const auto it = labels.find(name);
  // A name the test did not put in labels yields nullopt.
  if (it == labels.end()) return std::nullopt;
  return it->second;
}

std::wstring RecordingWindow::GetInstallPath() const {
  std::lock_guard lock(m_mutex);
  return m_installPath;
}

void RecordingWindow::SetInstallPath(const std::wstring& folder) {
  std::lock_guard lock(m_mutex);
  m_installPath = folder;
}

void RecordingWindow::PostWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t) {
  std::lock_guard lock(m_mutex);
  m_posted.push_back({message, wParam});
}

void RecordingWindow::SetWindowTimer(unsigned id, unsigned periodMs) {
  std::lock_guard lock(m_mutex);
  m_timers.push_back("set " + std::to_string(id) + " " + std::to_string(periodMs));
}

void RecordingWindow::KillWindowTimer(unsigned id) {
  std::lock_guard lock(m_mutex);
  m_timers.push_back("kill " + std::to_string(id));
}

void RecordingWindow::ShowSystemMessageBox(const std::wstring&, const std::wstring&) {
  std::lock_guard lock(m_mutex);
  ++m_systemBoxes;
}

void RecordingWindow::CloseWindow() {
  std::lock_guard lock(m_mutex);
  ++m_close;
}

int RecordingWindow::ShowMessageBox(int type) {
  std::lock_guard lock(m_mutex);
  m_boxes.push_back(type);
  // Records the box type and always answers 1, whatever was asked.
  return 1;
}

std::vector<PostedMessage> RecordingWindow::posted() const {
  std::lock_guard lock(m_mutex);
  return m_posted;
}

std::vector<unsigned> RecordingWindow::messages() const {
  std::vector<unsigned> ids;
  // Goes through posted(), so the mutex is taken once for the copy and is not held while the ids
  // are collected.
  for (const PostedMessage& m : posted()) ids.push_back(m.message);
  return ids;
}

std::vector<std::string> RecordingWindow::timers() const {
  std::lock_guard lock(m_mutex);
  return m_timers;
}

int RecordingWindow::closeRequests() const {
  std::lock_guard lock(m_mutex);
  return m_close;
}

int RecordingWindow::systemBoxes() const {
  std::lock_guard lock(m_mutex);
  return m_systemBoxes;
}

}  // namespace apptest
