/*
 * Implements a FirewallSession on the Windows Firewall COM objects, used to look up a program
 * among the authorized applications and to add one. Each step returns its HRESULT and keeps its
 * interface in a member, so the caller must go in order: manager, local policy, current profile,
 * authorized applications, then find, or create, fill in and add an application. GetCurrentProfile
 * releases the manager and policy once the profile is held. The destructor releases whatever is
 * still held.
 */
#include "platform/firewall.h"

#include <windows.h>
#include <netfw.h>
#include <objbase.h>

namespace platform {
namespace {

// Releases and nulls the pointer, so calling it on a null pointer or twice does nothing more.
template <class T>
void Release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Owns a BSTR copy of a wide string for passing to COM. get() is null when the allocation failed,
// and callers turn that into E_OUTOFMEMORY.
class BString {
 public:
  explicit BString(const std::wstring& s) : m_value(SysAllocString(s.c_str())) {}
  ~BString() { SysFreeString(m_value); }
  BSTR get() const { return m_value; }

 private:
  BSTR m_value;
};

class ComFirewall : public FirewallSession {
 public:
  // Releases in the reverse of the order the interfaces are acquired. Any of them may already be
  // null.
  ~ComFirewall() override {
    Release(m_newApp);
    Release(m_found);
    Release(m_apps);
    ReleaseProfile();
    Release(m_policy);
    Release(m_manager);
  }
  ComStatus InitializeCom() override { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE); }
  void UninitializeCom() override { CoUninitialize(); }
  ComStatus CreateManager() override {
    return CoCreateInstance(__uuidof(NetFwMgr), nullptr, CLSCTX_INPROC_SERVER, __uuidof(INetFwMgr),
                            reinterpret_cast<void**>(&m_manager));
  }
  ComStatus GetLocalPolicy() override { return m_manager->get_LocalPolicy(&m_policy); }
  ComStatus GetCurrentProfile() override {
    const HRESULT hr = m_policy->get_CurrentProfile(&m_profile);
    Release(m_policy);
    Release(m_manager);
    return hr;
  }
  void ReleaseProfile() override { Release(m_profile); }
  ComStatus GetAuthorizedApplications() override {
    Release(m_apps);
    // Without a profile this returns E_POINTER instead of dereferencing null.
    return m_profile ? m_profile->get_AuthorizedApplications(&m_apps) : E_POINTER;
  }
  ComStatus FindApplication(const std::wstring& path) override {
    Release(m_found);
    BString name(path);
    if (!name.get()) return E_OUTOFMEMORY;
    // m_found is cleared first, so a result from an earlier lookup cannot outlive a failed one.
    // Item fails when the path is not among the authorized applications.
    return m_apps->Item(name.get(), &m_found);
  }
  ComStatus GetFoundEnabled(bool& enabled) override {
    VARIANT_BOOL on = VARIANT_FALSE;
    const HRESULT hr = m_found->get_Enabled(&on);
    // enabled is true only when the call succeeded and the flag is set.
    enabled = SUCCEEDED(hr) && on != VARIANT_FALSE;
    return hr;
  }
  ComStatus CreateApplication() override {
    // Each call starts a fresh application object and drops any earlier one that was never added.
    Release(m_newApp);
    return CoCreateInstance(__uuidof(NetFwAuthorizedApplication), nullptr, CLSCTX_INPROC_SERVER,
                            __uuidof(INetFwAuthorizedApplication), reinterpret_cast<void**>(&m_newApp));
  }
  ComStatus PutProcessImageFileName(const std::wstring& path) override {
    BString name(path);
    return name.get() ? m_newApp->put_ProcessImageFileName(name.get()) : E_OUTOFMEMORY;
  }
  ComStatus PutScopeAll() override { return m_newApp->put_Scope(NET_FW_SCOPE_ALL); }
  ComStatus PutIpVersionAny() override { return m_newApp->put_IpVersion(NET_FW_IP_VERSION_ANY); }
  ComStatus PutEnabled(bool enabled) override { return m_newApp->put_Enabled(enabled ? VARIANT_TRUE : VARIANT_FALSE); }
  ComStatus PutName(const std::wstring& name) override {
    BString text(name);
    return text.get() ? m_newApp->put_Name(text.get()) : E_OUTOFMEMORY;
  }
  // The Put calls must come before this, since Add takes m_newApp as it stands.
  ComStatus AddApplication() override { return m_apps->Add(m_newApp); }

 private:
  INetFwMgr* m_manager = nullptr;
  INetFwPolicy* m_policy = nullptr;
  INetFwProfile* m_profile = nullptr;
  INetFwAuthorizedApplications* m_apps = nullptr;
  INetFwAuthorizedApplication* m_found = nullptr;
  INetFwAuthorizedApplication* m_newApp = nullptr;
};

}  // namespace

std::unique_ptr<FirewallSession> OpenFirewallSession() { return std::make_unique<ComFirewall>(); }

}  // namespace platform
