// The verdict on a downloaded program's embedded signature, before the installer runs it.
#pragma once
#include <string>
#include <string_view>

#include "platform/trust_status.h"

namespace FuntionImpl {

// The readable verdict for a trust status, naming the file where the message does.
std::wstring SignatureVerdictMessage(const platform::trust::Verdict& verdict, std::wstring_view path);
// True only for a signature that verifies and chains to a trusted root; logs the verdict.
bool VerifyEmbeddedSignature(const wchar_t* path);

}  // namespace FuntionImpl
