// qmctl snapshot --out DIR [--skin ZIP]: every message box, the main window's first page and the
// slide show in each language, the start-up window at a few frames, and one contact sheet per
// language, as PNG files, drawn headless.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/qmctl/arguments.h"
#include "app/qmctl/commands.h"
#include "app/qmctl/skin_package.h"
#include "app/qmctl/skin_render.h"
#include "app/qmctl/snapshot_scenes.h"
#include "app/qmctl/snapshot_window.h"
#include "app/qmctl/usage.h"
#include "kit/message_loop.h"
#include "kit/window.h"
#include "system/logging.h"
#include "ui/enum_msg_type.h"

namespace {

namespace fs = std::filesystem;

// The sheet puts 8 px between and around the pictures and wraps rows at 2000 px.
constexpr int kSheetGap = 8;
constexpr int kSheetWidth = 2000;
constexpr platform::Color kSheetBackground = 0xFFE8EAF0;
// The start-up animation frames to capture, saved as start-00, start-05 and so on.
const std::vector<int> kStartFrames = {0, 5, 10, 15, 20};

// Writes NAME.png into the output folder. It counts only the pictures that were saved, for the
// closing summary.
class Writer {
 public:
  explicit Writer(fs::path dir) : m_dir(std::move(dir)) {}
  bool Save(const std::string& name, const platform::Image& image) {
    const fs::path file = m_dir / (name + ".png");
    // On failure it reports the full path and returns false, and every caller then stops the
    // command.
    if (!platform::SaveImagePng(image, file)) {
      std::fprintf(stderr, "qmctl snapshot: %s: cannot write the picture\n", file.string().c_str());
      return false;
    }
    ++m_count;
    return true;
  }
  int Count() const { return m_count; }

 private:
  fs::path m_dir;
  int m_count = 0;
};

// The language's pictures, then its sheet; false when a picture could not be made or written.
bool SnapLanguage(const LanguageInfo& info, Writer& writer) {
  const std::string code = info.serviceCode;
  // The shaper language is set before any window of this language is built.
  platform::SetTextLanguage(qmctl::TextLanguageTag(code));
  std::vector<qmctl::Picture> pictures;
  // A message box type that cannot be built is skipped without a message. The rest are named like
  // msgbox-03-en.
  for (int type = 0; type < kMsgTypeCount; ++type) {
    auto image = qmctl::RenderMessageBox(type, info.value);
    if (!image) continue;
    char name[32];
    std::snprintf(name, sizeof name, "msgbox-%.2d-", type);
    pictures.push_back({name + code, std::move(*image)});
  }
  auto main = qmctl::RenderMainPage(info.value);
  // Unlike a message box, a main page that cannot be built stops the whole command.
  if (!main) {
    std::fprintf(stderr, "qmctl snapshot: cannot build InstallMainWnd.xml from the skin\n");
    return false;
  }
  pictures.push_back({"main-" + code, std::move(*main)});
  // The slide and window-page lists hold only what their functions could build, so they may be
  // empty.
  for (auto& slide : qmctl::RenderSlides(info.value))
    pictures.push_back({slide.name + "-" + code, std::move(slide.image)});
  for (auto& page : qmctl::RenderWindowPages(info.value))
    pictures.push_back({page.name + "-" + code, std::move(page.image)});

  std::vector<platform::Image> images;
  for (const auto& p : pictures) {
    // Each picture is written before the sheet. A failed write leaves the pictures saved so far on
    // disk.
    if (!writer.Save(p.name, p.image)) return false;
    images.push_back(p.image);
  }
  // The sheet holds this language's pictures in the order they were made, as sheet-CODE.png.
  return writer.Save("sheet-" + code, qmctl::TileImages(images, kSheetGap, kSheetWidth, kSheetBackground));
}

}  // namespace

int RunSnapshotCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("snapshot").c_str(), stdout);
    return 0;
  }
  const char* skinFile = nullptr;
  std::optional<std::string> out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takesValue = a == "--skin" || a == "--out";
    if (takesValue && i + 1 >= argc) return qmctl::UsageError("snapshot", a + " needs a value");
    if (a == "--skin") skinFile = argv[++i];
    else if (a == "--out") out = argv[++i];
    else if (qmctl::IsOption(a)) return qmctl::UsageError("snapshot", "unknown option " + a);
    else return qmctl::UsageError("snapshot", "unexpected argument " + a);
  }
  // --out is required, and an empty value counts as missing.
  if (!out || out->empty()) return qmctl::UsageError("snapshot", "give the folder for the pictures with --out DIR");

  std::error_code ec;
  // An existing folder is fine. A path that exists as a file leaves ec clear but fails
  // is_directory, which is reported as not a directory.
  fs::create_directories(*out, ec);
  if (ec || !fs::is_directory(*out)) {
    std::fprintf(stderr, "qmctl snapshot: %s: %s\n", out->c_str(),
                 (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message().c_str());
    return 1;
  }
  if (const int failed = qmctl::UseSkinPackage("snapshot", skinFile)) return failed;
  // Each box logs that it opened: four hundred lines that say nothing here.
  qmlog::ConfigureLog(false, "");
  qmctl::RegisterSkinControls();
  // Unlike skin-preview, this does not check whether the backend could be set.
  UseWindowBackend(platform::WindowBackend::Headless);
  // The animations move only when the pictures ask them to.
  CMessageLoop::Current().SetClock(std::make_shared<CManualUiClock>());

  Writer writer{fs::path(*out)};
  // Languages run in value order, and the first failing one ends the command with status 1.
  for (int value = 0; value < kLanguageCount; ++value)
    if (!SnapLanguage(*language::Find(value), writer)) return 1;
  // The start frames are drawn with English shaping, after the last language changed it.
  platform::SetTextLanguage("en");
  const auto frames = qmctl::RenderStartFrames(kStartFrames);
  // Fewer pictures than frames asked for means a frame was never reached or could not be captured.
  if (frames.size() != kStartFrames.size()) {
    std::fprintf(stderr, "qmctl snapshot: cannot build transWnd.xml from the skin\n");
    return 1;
  }
  for (const auto& frame : frames)
    if (!writer.Save(frame.name, frame.image)) return 1;
  // The count includes the sheets and the start frames.
  std::printf("%d pictures in %s\n", writer.Count(), out->c_str());
  return 0;
}
