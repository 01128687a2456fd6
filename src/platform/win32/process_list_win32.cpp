/*
 * Takes a Toolhelp snapshot of the running processes and returns each one's id and executable
 * name; nullopt when the snapshot fails or has no first entry.
 */
#include "platform/process_list.h"

#include <windows.h>
#include <tlhelp32.h>

namespace platform {

std::optional<std::vector<ProcessEntry>> ProcessSnapshot() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  if (!Process32FirstW(snapshot, &entry)) {
    CloseHandle(snapshot);
    return std::nullopt;
  }
  std::vector<ProcessEntry> list;
  do {
    list.push_back({entry.th32ProcessID, entry.szExeFile});
  } while (Process32NextW(snapshot, &entry));
  CloseHandle(snapshot);
  return list;
}

}  // namespace platform
