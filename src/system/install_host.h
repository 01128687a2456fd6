// What the install target checks need of the installer window: the product record's fields they
// read, the install folder field, message boxes and page switches. The window implements it; tests
// implement it with a recorder.
#pragma once
#include <cstdint>
#include <string>

namespace FuntionImpl {

// Message box kinds these checks show (the window's EnumMsgType numbers).
inline constexpr int kMsgAppExist = 3;
inline constexpr int kMsgPathError = 4;
inline constexpr int kMsgNoEnoughSpace = 11;

class InstallHost {
 public:
  virtual ~InstallHost() = default;
  virtual std::wstring ProcessName() const = 0;   // Process_name
  virtual std::wstring SoftwareName() const = 0;  // Software_name
  virtual int SoftwareId() const = 0;             // Software_id
  virtual std::int64_t FileSize() const = 0;      // Filesize
  // The download fields came from the update server's reply (load state 2, load source 1).
  virtual bool LoadedFromServer() const = 0;
  virtual std::wstring GetInstallPath() const = 0;
  virtual void SetInstallPath(const std::wstring& folder) = 0;
  // Modal to the window; the box's result.
  virtual int ShowMessageBox(int type) = 0;
  // Selects a page of a tab layout of the window by the layout's name.
  virtual void SelectPage(const std::string& layout, int page) = 0;
};

}  // namespace FuntionImpl
