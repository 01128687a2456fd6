/*
 * Verifies that each endpoint getter returns its build-time value until the settings override file
 * sets its key under [endpoints], and that the override only takes effect in development builds.
 * Every getter is paired with its key and built value in one table, so both tests loop over the
 * same rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "build_settings.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/endpoints.h"

namespace {

struct Endpoint {
  std::string (*get)();
  const char* key;
  const char* built;
};

// A new endpoint needs a row here; a getter left out of this table is not tested.
const Endpoint kEndpoints[] = {
    {endpoints::UpdatePrimary, "update_primary", qm::build::kUpdatePrimary},
    {endpoints::UpdateSecondary, "update_secondary", qm::build::kUpdateSecondary},
    {endpoints::UpdateTest, "update_test", qm::build::kUpdateTest},
    {endpoints::Exception, "exception", qm::build::kException},
    {endpoints::ExceptionTest, "exception_test", qm::build::kExceptionTest},
    {endpoints::Content, "content", qm::build::kContent},
    {endpoints::ContentSecondary, "content_secondary", qm::build::kContentSecondary},
    {endpoints::Data, "data", qm::build::kData},
    {endpoints::DataTest, "data_test", qm::build::kDataTest},
    {endpoints::DataSigningKey, "data_signing_key", qm::build::kDataSigningKey},
    {endpoints::Geo, "geo", qm::build::kGeo},
    {endpoints::Ga4, "ga4", qm::build::kGa4},
    {endpoints::Ga4MeasurementId, "ga4_measurement_id", qm::build::kGa4MeasurementId},
    {endpoints::Collector, "collector", qm::build::kCollector},
    {endpoints::CollectorTest, "collector_test", qm::build::kCollectorTest},
    {endpoints::ReportBase, "report_base", qm::build::kReportBase},
    {endpoints::Discovery, "discovery", qm::build::kDiscovery},
    {endpoints::Feedback, "feedback", qm::build::kFeedback},
    {endpoints::Ua, "ua", qm::build::kUa},
    {endpoints::IpCsv, "ipcsv", qm::build::kIpCsv},
    {endpoints::CaFile, "ca_file", qm::build::kCaFile},
};

TEST(Endpoints, EachSettingHasItsOwnOverrideKey) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  // The override file exists but has no [endpoints] section yet, so each getter should fall back
  // to its built value.
  for (const Endpoint& e : kEndpoints) EXPECT_EQ(e.get(), e.built) << e.key << " without override";

  // Distinct values, so a function reading another function's key shows up.
  for (const Endpoint& e : kEndpoints) settings.set("endpoints", e.key, std::string("http://127.0.0.1:1/") + e.key);
  for (const Endpoint& e : kEndpoints) {
    // Release builds ignore the file, so the same values set above must leave the result unchanged
    // there.
    const std::string expected = qm::build::kDevBuild ? std::string("http://127.0.0.1:1/") + e.key : e.built;
    EXPECT_EQ(e.get(), expected) << e.key;
  }
}

TEST(Endpoints, AnEmptyOverrideIsStillAnOverride) {
  // GTEST_SKIP returns from the test, so release builds never reach the override calls.
  if constexpr (!qm::build::kDevBuild) GTEST_SKIP() << "the settings override is off in release builds";
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  // An empty value must still win over the built value instead of being treated as absent.
  settings.set("endpoints", "ca_file", "");
  settings.set("endpoints", "geo", "");
  EXPECT_EQ(endpoints::CaFile(), "");
  EXPECT_EQ(endpoints::Geo(), "");
}

}  // namespace
