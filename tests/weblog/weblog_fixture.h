// A reporting object whose every service is a recording fake on loopback, with its own registry,
// runtime folder and working folder.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "support/fake_services.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "weblog/weblog.h"

class WebLogFixture : public ::testing::Test {
 protected:
  WebLogFixture() : settings(dir.path()) {
    fakes.pointAt(settings, 20);
    work = dir.path() / "work";
    std::filesystem::create_directories(work);
    log = std::make_unique<WebLog>(work);
  }

  qmtest::TempDir dir;
  qmtest::SettingsOverride settings;
  qmtest::FakeReportingServices fakes;
  std::filesystem::path work;
  std::unique_ptr<WebLog> log;
};
