// The privacy and banner threads against a data service that checks the signature, with banner
// images served by nginx.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "fake_data_service.h"
#include "recording_host.h"
#include "services/cbs_fetch.h"
#include "services/cbs_reply.h"
#include "support/log_capture.h"
#include "support/nginx_server.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/text_helpers.h"
#include "telemetry/event_recorder.h"

namespace fs = std::filesystem;

namespace {

// The fake data service checks request signatures with this key, and the fixture writes the same
// value into the settings, so signed requests pass.
constexpr const char* kKey = "Qm7sK2pX9dL4wZ1c";
// The eight-byte PNG signature followed by 3000 filler bytes, 3008 bytes in all.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'p');

DownloadEnvironment Loopback() {
  DownloadEnvironment env;
  // The banner thread is handed an environment whose network check always answers true.
  env.isNetworkAlive = [] { return true; };
  return env;
}

class CbsFetch : public ::testing::Test {
 protected:
  // Settings send data requests to the fake service with the matching key. MainPid 4321 is the
  // value the privacy request must carry as parent_pid.
  CbsFetch() : m_settings(m_dir.path()), m_data(kKey), m_host(m_dir.path() / "work") {
    m_settings.set("endpoints", "data", m_data.origin());
    m_settings.set("endpoints", "data_signing_key", kKey);
    m_host.config.MainPid = 4321;
  }
  // nginx serving the given files from a folder of this test.
  std::string serveImages(const std::map<std::string, std::string>& files) {
    fs::create_directories(m_dir.path() / "www");
    for (const auto& [name, bytes] : files) std::ofstream(m_dir.path() / "www" / name, std::ios::binary) << bytes;
    m_nginx = std::make_unique<qmtest::NginxServer>(
        qmtest::NginxServer::Options{m_dir.path() / "www", m_dir.path() / "nginx", {}, {}, {}});
    return m_nginx->ok() ? m_nginx->origin() : std::string();
  }
  // Downloaded banner images land in the host's work folder, named by their sort number.
  fs::path work(const std::string& name) const { return m_dir.path() / "work" / name; }

  qmtest::TempDir m_dir;
  qmtest::SettingsOverride m_settings;
  servicestest::FakeDataService m_data;
  servicestest::RecordingHost m_host;
  // Held by the fixture so nginx keeps serving for the whole test.
  std::unique_ptr<qmtest::NginxServer> m_nginx;
};

TEST_F(CbsFetch, PrivacyAddressesGoToTheCacheByLanguage) {
  telemetry::ScopedEventRecorder events;
  qmtest::LogCapture log;
  m_data.setPrivacyReply(R"([
    {"lang_code": "en", "urls": [{"field": "p", "url": "https://www.test/privacy"},
                                 {"field": "tc", "url": "https://www.test/terms"},
                                 {"field": "x", "url": "https://www.test/other"}]},
    {"lang_code": "de", "urls": [{"field": "p", "url": ""}, {"field": "tc", "url": "https://www.test/de/agb"}]},
    {"lang_code": "fr", "urls": [{"field": "tc", "url": ""}]}
  ])");
  EXPECT_EQ(services::GetCbsPrivacy(m_host), 0);
  // Exactly one signed request reached the service, and it was accepted.
  EXPECT_EQ(m_data.verified(), 1);
  EXPECT_EQ(m_data.refused(), 0);
  const auto sent = servicestest::QueryPairs(m_data.requests().at(0).target);
  // parent_pid, taken from config.MainPid, is the first query pair.
  EXPECT_EQ(sent.at(0), (std::pair<std::string, std::string>{"parent_pid", "4321"}));

  EXPECT_EQ(m_host.config.getPrivacyUrl("en"), L"https://www.test/privacy");
  EXPECT_EQ(m_host.config.getLicenseUrl("en"), L"https://www.test/terms");
  // An empty "url" value is stored as an empty address. "fr" only has an empty tc, and nothing for
  // it is asserted.
  EXPECT_EQ(m_host.config.getPrivacyUrl("de"), L"");
  EXPECT_EQ(m_host.config.getLicenseUrl("de"), L"https://www.test/de/agb");
  // The recorder must hold exactly these two events, in this order.
  EXPECT_EQ(events.events(), (std::vector<telemetry::RecordedEvent>{{"Other", "FlowError", "DL004", false},
                                                                    {"Other", "FlowError", "DL005", false}}));
  EXPECT_TRUE(log.contains(" Get Cbs tcp1: 0, 0, "));
  EXPECT_TRUE(log.hasLine(" Get Cbs tcp2: 1, 0"));
  EXPECT_TRUE(log.hasLine(" Get Cbs tcp3: 0, p, 24"));
  EXPECT_TRUE(log.hasLine(" Get Cbs tcp3: 2, x, 22"));
}

TEST_F(CbsFetch, ErrorAndBrokenRepliesWriteNothing) {
  struct Case {
    std::string reply;
    const char* logLine;
  };
  // Each reply must leave the en privacy address empty: an error object, a code written as text,
  // truncated JSON, and an object without a data list. The log line shows where each one stopped.
  const Case cases[] = {
      {R"({"code": 500, "msg": "internal"})", R"( Get Cbs tcp fail: {"code": 500, "msg": "internal"})"},
      {R"({"code": "200", "data": []})", R"( Get Cbs tcp fail: {"code": "200", "data": []})"},
      {R"([{"lang_code": "en", "urls": [{"field": "p", "url": "https://a)", " Get Cbs tcp2: 0, "},
      {R"({"code": 200})", " Get Cbs tcp2: 1, 0"},
  };
  for (const Case& c : cases) {
    // A fresh host per case, so nothing stored by an earlier case can satisfy the check.
    servicestest::RecordingHost host;
    host.config.MainPid = 1;
    qmtest::LogCapture log;
    m_data.setPrivacyReply(c.reply);
    services::GetCbsPrivacy(host);
    EXPECT_TRUE(log.contains(c.logLine)) << c.reply;
    EXPECT_EQ(host.config.getPrivacyUrl("en"), L"") << c.reply;
  }
}

TEST_F(CbsFetch, AWrongKeyIsRefusedByTheServiceAndTriedThreeTimesAtMost) {
  // A key the fake service does not share, so it refuses the signature.
  m_settings.set("endpoints", "data_signing_key", "0000000000000000");
  m_data.setPrivacyReply(R"([{"lang_code": "en", "urls": [{"field": "p", "url": "https://www.test/p"}]}])");
  qmtest::LogCapture log;
  services::GetCbsPrivacy(m_host);
  EXPECT_EQ(m_data.refused(), 1) << "the 403 reply has a body: no second try";
  EXPECT_TRUE(log.contains(" Get Cbs tcp fail: "));
  EXPECT_EQ(m_host.config.getPrivacyUrl("en"), L"");

  // Nothing listens on loopback port 1. One tcp1 line from the earlier call plus three tries here
  // makes the count 4.
  m_settings.set("endpoints", "data", "http://127.0.0.1:1");
  services::GetCbsPrivacy(m_host);
  EXPECT_EQ(log.count(" Get Cbs tcp1: "), 4u) << "three tries when nothing arrives";
}

TEST_F(CbsFetch, AllBannersLoadedTellTheWindow) {
  const std::string images = serveImages({{"a.png", kPng}, {"b.png", kPng}});
  ASSERT_FALSE(images.empty());
  // The German host language is sent as lang_code "de", the first query pair.
  m_host.language = LANGUAGE_GERMAN;
  m_data.setBannerReply(R"([
    {"banner_url": ")" + images + R"(/a.png", "jump_url": "https://www.test/1", "prompt": "Eins", "sort": 1},
    {"banner_url": ")" + images + R"(/b.png", "jump_url": "https://www.test/2", "prompt": "\u00dcber", "sort": 2}
  ])");
  qmtest::LogCapture log;
  EXPECT_EQ(services::GetCbsBanner(m_host, Loopback()), 0);
  EXPECT_EQ(servicestest::QueryPairs(m_data.requests().at(0).target).at(0),
            (std::pair<std::string, std::string>{"lang_code", "de"}));
  // WM_BANNER_READY is posted once, with both parameters 0, only after every image loaded.
  EXPECT_EQ(m_host.posted(), (std::vector<servicestest::PostedMessage>{{services::WM_BANNER_READY, 0, 0}}));
  const BannerRecord second = m_host.config.getBanner(2);
  EXPECT_EQ(second.number, 2);
  EXPECT_EQ(second.imageUrl, FuntionImpl::AnsiToWide(images + "/b.png"));
  EXPECT_EQ(second.jumpUrl, L"https://www.test/2");
  EXPECT_EQ(second.caption, L"\u00dcber");
  EXPECT_EQ(second.imageFile, work("2.png").wstring());
  // Images are loaded in sort order.
  EXPECT_EQ(m_host.loadedImages(), (std::vector<std::wstring>{work("1.png").wstring(), work("2.png").wstring()}));
  for (const char* line : {" Get Cbs Ban2: 1, 0", " Get Cbs Ban4: 0/2, 0", " Get Cbs Ban5: 1", " Get Cbs Ban1 Success",
                           " Get Cbs Ban2 Success"})
    EXPECT_TRUE(log.hasLine(line)) << line;
  // "/a.png" is 6 characters, so the logged length is the origin's size plus 6, followed by the
  // index out of the count.
  EXPECT_TRUE(log.hasLine(" Get Cbs Ban3: " + std::to_string(images.size() + 6) + ", 1/2"));
}

TEST_F(CbsFetch, OneBannerMissingKeepsTheBuiltInPictures) {
  // a.png is a valid picture, missing.png is not served, and c.jpg is served but lacks the PNG
  // signature.
  const std::string images = serveImages({{"a.png", kPng}, {"c.jpg", "not a picture"}});
  ASSERT_FALSE(images.empty());
  m_data.setBannerReply(R"([
    {"banner_url": ")" + images + R"(/a.png", "sort": 1},
    {"banner_url": ")" + images + R"(/missing.png", "sort": 2},
    {"banner_url": ")" + images + R"(/c.jpg", "sort": 3}
  ])");
  qmtest::LogCapture log;
  services::GetCbsBanner(m_host, Loopback());
  // With any banner absent, nothing is posted, while the one that arrived is still recorded.
  EXPECT_TRUE(m_host.posted().empty());
  EXPECT_EQ(m_host.config.getBanner(1).imageFile, work("1.png").wstring()) << "what arrived is cached";
  // number 0 means no record exists for that sort number.
  EXPECT_EQ(m_host.config.getBanner(2).number, 0);
  EXPECT_EQ(m_host.config.getBanner(3).number, 0) << "downloaded but no image";
  // Only the unserved file, index 1 of 3, is tried, three times.
  EXPECT_EQ(log.count(" Get Cbs Ban4: 1/3, "), 3u) << "three tries for the missing one";
  EXPECT_TRUE(log.hasLine(" Get Cbs Ban1 Fail"));
}

TEST_F(CbsFetch, UnusableBannersAreDroppedAndNothingLeavesTheWorkingFolder) {
  const std::string images = serveImages({{"a.png", kPng}});
  ASSERT_FALSE(images.empty());
  // With three frames, only sort numbers 1 to 3 can be used.
  m_host.frames = 3;
  // Addresses as JSON text: "\\" is one backslash once parsed.
  const std::pair<std::string, int> cases[] = {
      {images + "/a.png", 0},                       // no frame 0
      {images + "/a.png", 4},                       // past the last frame
      {images + "/a.png", -1},
      {images + "/a.png?x=/../../../evil", 1},      // the "extension" holds separators
      {images + "/a.png\\\\..\\\\..\\\\evil", 2},
      {"", 3},                                      // no address
  };
  std::string reply;
  // Builds the JSON array by hand: the first element opens it with "[", and each later one is
  // preceded by a comma.
  for (const auto& [url, sort] : cases)
    reply += (reply.empty() ? "[" : ",") + std::string(R"({"banner_url": ")") + url + R"(", "sort": )" +
             std::to_string(sort) + "}";
  reply += "]";
  m_data.setBannerReply(reply);
  qmtest::LogCapture log;
  services::GetCbsBanner(m_host, Loopback());
  EXPECT_TRUE(m_host.posted().empty());
  EXPECT_TRUE(m_host.loadedImages().empty());
  // Sorts 0, 4 and -1 are skipped as numbers. The two addresses with separators are refused as
  // leaving the folder, and the empty address is dropped too. Ban4 never appears, so no download
  // starts.
  EXPECT_EQ(log.count(" Get Cbs Ban skip: number "), 3u);
  EXPECT_EQ(log.count(" would leave its folder"), 2u);
  EXPECT_EQ(log.count(" Get Cbs Ban4: "), 0u);
  // No record exists under any number from -1 to 4.
  for (int n = -1; n <= 4; ++n) EXPECT_EQ(m_host.config.getBanner(n).number, 0) << n;
  EXPECT_FALSE(fs::exists(m_dir.path() / "evil"));
}

TEST_F(CbsFetch, EmptyOrNonArrayBannerRepliesPostNothing) {
  // An empty array, an object with an empty data list and an object with an error code all post
  // nothing.
  for (const char* reply : {"[]", R"({"code": 200, "data": []})", R"({"code": 404})"}) {
    servicestest::RecordingHost host(m_dir.path() / "work");
    m_data.setBannerReply(reply);
    services::GetCbsBanner(host, Loopback());
    EXPECT_TRUE(host.posted().empty()) << reply;
  }
}

// An array is success, and each element counts as an entry, so the object, 3 and "x" make 3
// entries, and a "code" inside them is ignored. In an object, code 200 (also 200.0) or no code
// gives Ok. Any other code, null included, gives ErrorReply, and unparsable or empty text gives
// NotParsed.
TEST(CbsReply, ArraysAreTheSuccessFormAndCodeOnlyMattersInAnObject) {
  struct Case {
    const char* text;
    services::CbsStatus status;
    std::size_t banners;
  };
  const Case cases[] = {
      {R"([{"banner_url": "u", "prompt": "say \"code\"", "sort": 1}])", services::CbsStatus::Ok, 1},
      {R"([{"banner_url": "u", "code": 5, "sort": 1}, 3, "x"])", services::CbsStatus::Ok, 3},
      {R"({"code": 200})", services::CbsStatus::Ok, 0},
      {R"({"code": 200.0})", services::CbsStatus::Ok, 0},
      {R"({"code": 201})", services::CbsStatus::ErrorReply, 0},
      {R"({"code": null})", services::CbsStatus::ErrorReply, 0},
      {R"({"msg": "no code member"})", services::CbsStatus::Ok, 0},
      {R"({"code": 200)", services::CbsStatus::NotParsed, 0},
      {"", services::CbsStatus::NotParsed, 0},
  };
  for (const Case& c : cases) {
    const services::BannerReply reply = services::ParseBannerReply(c.text);
    EXPECT_EQ(reply.status, c.status) << c.text;
    EXPECT_EQ(reply.entries.size(), c.banners) << c.text;
  }
  // A numeric banner_url is kept as its text "5", but a sort given as text falls back to 0.
  const services::BannerReply typed = services::ParseBannerReply(R"([{"banner_url": 5, "sort": "2"}])");
  EXPECT_EQ(typed.entries.at(0).banner_url, "5");
  EXPECT_EQ(typed.entries.at(0).sort, 0);
}

}  // namespace
