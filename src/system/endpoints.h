// Service endpoints: build settings, overridable in development builds by the [endpoints]
// section of the settings override file.
#pragma once
#include <string>

namespace endpoints {

std::string UpdatePrimary();
std::string UpdateSecondary();
std::string UpdateTest();
std::string Exception();
std::string ExceptionTest();
std::string Content();
std::string ContentSecondary();
std::string Data();
std::string DataTest();
std::string DataSigningKey();
std::string Geo();
std::string Ga4();
std::string Ga4MeasurementId();
std::string Collector();
std::string CollectorTest();
std::string ReportBase();
std::string Discovery();
std::string Feedback();
std::string Ua();
std::string IpCsv();
std::string CaFile();  // empty: the system trust store only
// A tool's own extra CA file, which replaces the setting above in every build. Call it before the
// first transfer starts: it is read without a lock afterwards.
void SetCaFileForProcess(std::string file);

}  // namespace endpoints
