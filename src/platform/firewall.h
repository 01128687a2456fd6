// The system firewall's list of programs allowed to use the network, one COM-like step per call
// so that callers can say which step failed. Statuses are HRESULT values (negative: failure).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

using ComStatus = std::int32_t;
inline constexpr ComStatus kComOk = 0;
inline constexpr ComStatus kComChangedMode = static_cast<ComStatus>(0x80010106);  // RPC_E_CHANGED_MODE
inline constexpr ComStatus kComOutOfMemory = static_cast<ComStatus>(0x8007000E);  // E_OUTOFMEMORY
inline constexpr ComStatus kComClassNotRegistered = static_cast<ComStatus>(0x80040154);  // REGDB_E_CLASSNOTREG
inline constexpr ComStatus kComNotFound = static_cast<ComStatus>(0x80070002);  // file not found

// One session with the firewall's current profile. Steps run in order; each returns its status.
class FirewallSession {
 public:
  virtual ~FirewallSession() = default;
  virtual ComStatus InitializeCom() = 0;          // single-threaded apartment, no OLE1/DDE
  virtual void UninitializeCom() = 0;
  virtual ComStatus CreateManager() = 0;          // the firewall manager object
  virtual ComStatus GetLocalPolicy() = 0;
  virtual ComStatus GetCurrentProfile() = 0;      // releases manager and policy, keeps the profile
  virtual void ReleaseProfile() = 0;
  virtual ComStatus GetAuthorizedApplications() = 0;
  // Looks the program up by its image file name; kComNotFound-like failure when absent.
  virtual ComStatus FindApplication(const std::wstring& path) = 0;
  virtual ComStatus GetFoundEnabled(bool& enabled) = 0;
  virtual ComStatus CreateApplication() = 0;      // a new, unattached entry
  virtual ComStatus PutProcessImageFileName(const std::wstring& path) = 0;
  virtual ComStatus PutScopeAll() = 0;
  virtual ComStatus PutIpVersionAny() = 0;
  virtual ComStatus PutEnabled(bool enabled) = 0;
  virtual ComStatus PutName(const std::wstring& name) = 0;
  virtual ComStatus AddApplication() = 0;         // adds the new entry to the collection
};

std::unique_ptr<FirewallSession> OpenFirewallSession();

}  // namespace platform
