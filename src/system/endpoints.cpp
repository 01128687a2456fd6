/*
 * Resolves each service endpoint by name: the development override for its key when one is
 * present, otherwise the value built in. CaFile alone also has a per-process value set through
 * SetCaFileForProcess, which is checked before the setting.
 */
#include "system/endpoints.h"

#include "build_settings.h"
#include "platform/dev_settings.h"

namespace endpoints {
namespace {

std::string g_caFileForProcess;  // written once by the tool before any transfer thread exists

// A present key wins even when empty, so a test can switch the extra CA off.
std::string Setting(const char* key, const char* built) {
  if (auto v = platform::DevSetting("endpoints", key)) return *v;
  return built;
}

}  // namespace

std::string UpdatePrimary() { return Setting("update_primary", qm::build::kUpdatePrimary); }
std::string UpdateSecondary() { return Setting("update_secondary", qm::build::kUpdateSecondary); }
std::string UpdateTest() { return Setting("update_test", qm::build::kUpdateTest); }
std::string Exception() { return Setting("exception", qm::build::kException); }
std::string ExceptionTest() { return Setting("exception_test", qm::build::kExceptionTest); }
std::string Content() { return Setting("content", qm::build::kContent); }
std::string ContentSecondary() { return Setting("content_secondary", qm::build::kContentSecondary); }
std::string Data() { return Setting("data", qm::build::kData); }
std::string DataTest() { return Setting("data_test", qm::build::kDataTest); }
std::string DataSigningKey() { return Setting("data_signing_key", qm::build::kDataSigningKey); }
std::string Geo() { return Setting("geo", qm::build::kGeo); }
std::string Ga4() { return Setting("ga4", qm::build::kGa4); }
std::string Ga4MeasurementId() { return Setting("ga4_measurement_id", qm::build::kGa4MeasurementId); }
std::string Collector() { return Setting("collector", qm::build::kCollector); }
std::string CollectorTest() { return Setting("collector_test", qm::build::kCollectorTest); }
std::string ReportBase() { return Setting("report_base", qm::build::kReportBase); }
std::string Discovery() { return Setting("discovery", qm::build::kDiscovery); }
std::string Feedback() { return Setting("feedback", qm::build::kFeedback); }
std::string Ua() { return Setting("ua", qm::build::kUa); }
std::string IpCsv() { return Setting("ipcsv", qm::build::kIpCsv); }
std::string CaFile() {
  // Setting the process value back to empty text puts the setting in force again.
  if (!g_caFileForProcess.empty()) return g_caFileForProcess;
  return Setting("ca_file", qm::build::kCaFile);
}

void SetCaFileForProcess(std::string file) { g_caFileForProcess = std::move(file); }

}  // namespace endpoints
