// The package's digest and signature. A package whose signature does not hold is never run.
#include "app/install/worker_run.h"
#include "config/configure.h"
#include "download/download_impl.h"
#include "services/shared_state.h"
#include "system/logging.h"
#include "system/signature_check.h"
#include "telemetry/event_names.h"

namespace names = telemetry::names;

namespace app::worker {
namespace {

// A companion whose signature does not hold is left out of the install and the start.
void VerifyCompanions(WorkerRun& run) {
  // For companion i the funnel steps are 2i+3 and 2i+4, after the main package's steps 0 to 2. For
  // example, i=0 uses 3 and 4, and i=1 uses 5 and 6.
  services::CompanionLists& lists = run.companions;
  const std::vector<std::wstring> paths = lists.localPaths();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::optional<services::CompanionRecord> record = lists.record(i);
    // Companions with no record, or not downloaded, are skipped.
    if (!record || !record->downloaded) continue;
    const std::string id = std::to_string(record->pid);
    run.event(names::kDownload, names::kMd5CheckStartIsChToolKit, id);
    run.funnel(names::kMd5Check, static_cast<int>(2 * i + 3), std::string(names::kStepMd5CheckStart) + "_" + id, true);
    // The digest result is ignored here; only a failed signature clears the downloaded flag.
    CDownLoadImpl::checkMD5(paths[i], record->fileMd5, L"", L"");
    if (!FuntionImpl::VerifyEmbeddedSignature(paths[i].c_str())) lists.clearDownloaded(i);
    run.event(names::kDownload, names::kMd5CheckFinshIsChToolKit, id);
    run.funnel(names::kMd5Check, static_cast<int>(2 * i + 4), std::string(names::kStepMd5CheckFinsh) + "_" + id, true);
  }
}

}  // namespace

// Checks the main package's digest and signature, then the companions', and reports the timings. A
// failed digest or signature is reported, but only a failed signature ends the attempt with -1.
std::optional<int> VerifyPackage(WorkerRun& run) {
  const std::uint32_t verifyStart = run.env.tickCount();
  // verifyDone stays 0 while checking; RunProductInstaller sets it back to 1.
  run.shared.verifyDone = 0;
  run.window.PostWindowMessage(WM_VERIFY_STARTED);
  run.event(names::kDownload, names::kMd5CheckStart, "");
  run.funnel(names::kMd5Check, 0, names::kCoreFuncStart);
  run.funnel(names::kMd5Check, 1, names::kStepMd5CheckStart);

  // A record from the skin's own configuration carries no digest worth checking; the signature decides.
  const bool digestOk = run.config.m_nLoadSource == 2 ||
                        CDownLoadImpl::checkMD5(run.paths.package, run.config.Md5, run.config.Md5_extra,
                                                run.config.Software_version) != 0;
  // A nonzero checkMD5 result counts as a match.
  LOG(INFO) << " after md5 ";
  const bool signatureOk = FuntionImpl::VerifyEmbeddedSignature(run.paths.package.c_str());

  run.event(names::kDownload, names::kMd5CheckFinsh, "");
  run.event(names::kOther, names::kMMD5CheckTime, std::to_string(run.secondsSince(verifyStart)));
  run.funnel(names::kMd5Check, 2, names::kStepMd5CheckFinsh);
  VerifyCompanions(run);
  run.event(names::kOther, names::kMD5CheckTime, std::to_string(run.secondsSince(verifyStart)));
  run.funnel(names::kMd5Check, 0, names::kCoreFuncEnd);

  if (!digestOk || !signatureOk) {
    const bool both = !digestOk && !signatureOk;
    // Both failed gives kDL015, digest only gives kDL013, signature only gives kDL014.
    run.event(names::kOther, names::kFlowError, both ? names::kDL015 : !digestOk ? names::kDL013 : names::kDL014);
    SendException(run, both        ? telemetry::ExceptionKind::Md5HashCheckFail
                       : !digestOk ? telemetry::ExceptionKind::Md5CheckFail
                                   : telemetry::ExceptionKind::HashCheckFail);
  }
  if (!signatureOk) {
    run.window.PostWindowMessage(WM_VERIFY_FAILED);
    return -1;
  }
  return std::nullopt;
}

}  // namespace app::worker
