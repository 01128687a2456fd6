// A CMS signature appended in the kernel module layout, then its verification.
#include "fuzz_support.h"
#include "platform/posix/embedded_signature/signature_blocks.h"
#include "platform/posix/embedded_signature/signature_verifiers.h"

namespace sigblocks = platform::sigblocks;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file = qmfuzz::Text(data, size);
  const sigblocks::AppendedSignature appended = sigblocks::ParseAppendedSignature(file);
  if (appended.result != sigblocks::AppendedResult::Found) return 0;
  // The covered bytes and the block follow each other inside the file.
  if (appended.content.offset != 0 || appended.cms.offset != appended.content.size ||
      appended.cms.size > size - appended.cms.offset)
    __builtin_trap();
  platform::sigcheck::VerifyAppendedCms(file, appended);
  return 0;
}
