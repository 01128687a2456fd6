// Times the drawing back ends on a page like the installer's main window (650 x 560): the first
// painted frame after the program's start, full repaints, and the peak memory.
//   frame_bench SKIN_DIR [--x11] [--language FILE TAG] [--repaints N] [--t0 NS] [--out FILE.png]
// --t0: the start time of the program in nanoseconds of the realtime clock (date +%s%N), so the
// first frame counts the loading of the program and its libraries too.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "platform/canvas.h"
#include "platform/native_window.h"
#include "platform/text.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

// Returns the file's whole content as bytes; a file that cannot be opened reads nothing and yields
// an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Holds the skin images and label texts of one page: Load fills both maps once, then Paint draws
// every control from them on each expose.
struct Page {
  std::map<std::string, Image> images;
  std::map<std::string, std::wstring> texts;  // label name -> text

  // Returns the label's text or the fallback; the result may refer to the caller's fallback, so it
  // must be used before that argument goes away, as each call in Paint does within one expression.
  const std::wstring& Text(const std::string& name, const std::wstring& fallback) {
    auto it = texts.find(name);
    return it != texts.end() ? it->second : fallback;
  }

  void Load(const std::string& skin, const std::string& languageFile) {
    for (const char* name : {"bg_top", "bg_settings", "logo", "btn_install", "btn_close", "btn_min", "checkbox",
                             "combo", "edit", "bkprogress", "bar"}) {
      // Only images that decode are stored; a missing or undecodable file leaves no entry under
      // its name.
      if (auto img = DecodeImage(Read(skin + "/skin/" + name + ".png"))) images[name] = std::move(*img);
    }
    // The scroll bar comes from the skin's top folder as a BMP, unlike the PNGs under skin/.
    if (auto img = DecodeImage(Read(skin + "/scrollbar.bmp"))) images["scrollbar"] = std::move(*img);
    const std::string xml = Read(skin + "/language/" + languageFile);
    // Matches name and text attributes only when they come in that order, separated by a single
    // space; for a duplicate name, emplace keeps the first text.
    static const std::regex label("name=\"([^\"]+)\" text=\"([^\"]*)\"");
    for (std::sregex_iterator it(xml.begin(), xml.end(), label), end; it != end; ++it) {
      std::string t = (*it)[2];
      // Each "&#10;" becomes a newline before conversion, e.g. "Line one&#10;Line two" gives two
      // lines; other entities stay as written.
      for (std::size_t at; (at = t.find("&#10;")) != std::string::npos;) t.replace(at, 5, "\n");
      texts.emplace((*it)[1], Utf8ToWide(t));
    }
  }

  // Rects are left, top, right, bottom in window pixels: the install button's {195, 300, 455, 352}
  // is 260 x 52, the same size as its source cell.
  void Paint(Canvas& c) {
    const FontSpec normal{L"Tahoma", 12, false, false, false}, bold{L"Tahoma", 16, true, false, false},
        button{L"Tahoma", 14, true, false, false}, link{L"Tahoma", 12, false, true, false};
    c.FillGradient({0, 0, 650, 560}, 0xFFFFFFFF, 0xFFF2F5FA, true);
    c.DrawImage(images["bg_top"], {0, 0, 650, 60}, {});
    c.DrawImage(images["bg_settings"], {0, 60, 650, 260}, {});
    c.DrawImage(images["logo"], {16, 12, 52, 48}, {});
    c.DrawString(L"Quillmark Demo Studio", {62, 12, 400, 48}, bold, 0xFFFFFFFF, text::kVCenter | text::kSingleLine);
    // The title bar buttons draw only the 30 x 30 cell at their image's top-left corner.
    ImageDraw cell;
    cell.source = Rect{0, 0, 30, 30};
    c.DrawImage(images["btn_min"], {570, 10, 600, 40}, cell);
    c.DrawImage(images["btn_close"], {606, 10, 636, 40}, cell);
    ImageDraw install;
    install.source = Rect{0, 0, 260, 52};
    install.corners = {10, 10, 10, 10};
    c.DrawImage(images["btn_install"], {195, 300, 455, 352}, install);
    c.DrawString(Text("install_btn", L"Install Now"), {195, 300, 455, 352}, button, 0xFFFFFFFF,
                 text::kCenter | text::kVCenter | text::kSingleLine);
    ImageDraw check;
    // The checkbox uses the 16 x 16 cell that starts 16 pixels from the left of its image.
    check.source = Rect{16, 0, 32, 16};
    c.DrawImage(images["checkbox"], {40, 380, 56, 396}, check);
    std::vector<LinkArea> links;
    c.DrawRuns({{Text("license_link", L"By installing you agree to the privacy policy"), normal, 0xFF555555, -1},
                {L" ", normal, 0xFF555555, -1},
                {L"EULA", link, 0xFF1E6FD9, 0}},
               {62, 376, 610, 400}, text::kVCenter | text::kSingleLine | text::kEndEllipsis, &links);
    ImageDraw edit;
    edit.corners = {4, 4, 4, 4};
    edit.source = Rect{0, 0, 40, 32};
    c.DrawImage(images["edit"], {40, 420, 480, 452}, edit);
    c.DrawString(L"/opt/Quillmark/Demo Studio", {50, 420, 470, 452}, normal, 0xFF333333,
                 text::kVCenter | text::kSingleLine | text::kEndEllipsis);
    c.DrawImage(images["combo"], {490, 420, 610, 452}, edit);
    c.DrawString(Text("browser_btn", L"Browse"), {490, 420, 610, 452}, normal, 0xFF333333,
                 text::kCenter | text::kVCenter | text::kSingleLine);
    c.DrawString(Text("space_need", L"Space required"), {40, 460, 610, 480}, normal, 0xFF777777,
                 text::kSingleLine | text::kVCenter);
    ImageDraw bar;
    bar.corners = {3, 0, 3, 0};
    c.DrawImage(images["bkprogress"], {40, 500, 610, 506}, bar);
    // The filled bar covers x 40 to 330 of the 40 to 610 track, 290 of 570 pixels, so the page
    // always shows it just over half full.
    c.DrawImage(images["bar"], {40, 500, 330, 506}, bar);
    ImageDraw thumb;
    thumb.source = Rect{0, 0, 8, 32};
    thumb.corners = {0, 4, 0, 4};
    c.DrawImage(images["scrollbar"], {636, 80, 644, 240}, thumb);
    c.FrameRoundRect({30, 70, 620, 280}, 6, 0x40000000, 1);
    c.DrawString(Text("license_text", L"End user licence agreement"), {40, 80, 630, 280}, normal, 0xFF333333,
                 text::kWordBreak | text::kEndEllipsis);
  }
};

// Converts a steady clock duration to fractional milliseconds.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time of the whole process so far: on a loaded machine the honest measure of the work.
double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Adds user and system time; e.g. 1 s and 250000 µs give 1000 + 250 = 1250 ms.
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  // Taken first, so the first frame also counts argument parsing, opening the window system and
  // loading the page.
  const auto mainStart = Clock::now();
  if (argc < 2) {
    std::fprintf(stderr, "usage: frame_bench SKIN_DIR [--x11] [--language FILE TAG] [--repaints N] [--t0 NS] [--out FILE.png]\n");
    return 2;
  }
  std::string skin = argv[1], languageFile = "language_english.xml", tag = "en", out;
  bool x11 = false;
  // A --repaints value that is not a number parses as 0, which skips the repaint loop.
  int repaints = 50;
  long long t0 = 0;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--x11") x11 = true;
    else if (a == "--language" && i + 2 < argc) languageFile = argv[++i], tag = argv[++i];
    else if (a == "--repaints" && i + 1 < argc) repaints = std::atoi(argv[++i]);
    else if (a == "--t0" && i + 1 < argc) t0 = std::atoll(argv[++i]);
    else if (a == "--out" && i + 1 < argc) out = argv[++i];
    else {
      std::fprintf(stderr, "frame_bench: bad argument %s\n", a.c_str());
      return 2;
    }
  }
  // Time already spent before main (exec, dynamic linking), measured on the realtime clock.
  double beforeMain = 0;
  if (t0 > 0) {
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
    // Realtime now minus t0 is the whole run so far, and subtracting the steady clock time since
    // mainStart leaves the part before main; e.g. 40 ms since t0 and 3 ms since mainStart give 37
    // ms.
    beforeMain = (now - t0) / 1e6 - Ms(Clock::now() - mainStart);
  }

  SetTextLanguage(tag);
  // --x11 picks the native window system, otherwise the headless one is used.
  auto system = OpenWindowSystem(x11 ? WindowBackend::Native : WindowBackend::Headless);
  if (!system) {
    std::fprintf(stderr, "frame_bench: no display\n");
    return 1;
  }
  Page page;
  page.Load(skin, languageFile);
  WindowOptions o;
  o.width = 650;
  o.height = 560;
  o.title = L"frame_bench";
  auto window = system->NewWindow(o);
  Clock::duration last{};
  int painted = 0;
  // Only expose events paint; each paint stores its own duration in last and increments painted,
  // which the waiting loops below watch.
  window->SetHandler([&](const Event& e) {
    if (e.type != EventType::Expose) return;
    const auto start = Clock::now();
    page.Paint(window->BeginPaint(e.area));
    window->EndPaint();
    last = Clock::now() - start;
    ++painted;
  });
  // The loop below keeps waiting, in slices of at most 5 seconds, until the first expose has been
  // painted.
  window->Show(true);
  while (painted == 0) system->Wait(Clock::now() + std::chrono::seconds(5));
  const double firstFrame = beforeMain + Ms(Clock::now() - mainStart);
  // Processor time of the process since it began, so it includes the work done before main as
  // well.
  const double firstFrameCpu = CpuMs();
  // Duration of that first paint alone, without any of the start-up.
  const double firstPaint = Ms(last);

  double total = 0, worst = 0;
  const double cpuBefore = CpuMs();
  for (int i = 0; i < repaints; ++i) {
    // Each round invalidates the whole window and waits until painted grows, so last then holds
    // this repaint's time.
    window->Invalidate({0, 0, 650, 560});
    const int before = painted;
    while (painted == before) system->Wait(Clock::now() + std::chrono::seconds(5));
    total += Ms(last);
    worst = std::max(worst, Ms(last));
  }
  // Processor time of the whole loop spread over the rounds; 0 when there are none, so there is no
  // division by zero, and the average below is guarded the same way.
  const double repaintCpu = repaints ? (CpuMs() - cpuBefore) / repaints : 0.0;
  // The snapshot shows the window as left by the last repaint.
  if (!out.empty()) SaveImagePng(window->Snapshot(), out);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("backend %s, language %s\n", x11 ? "x11" : "headless", tag.c_str());
  std::printf("first frame: %.1f ms after start, %.1f ms of processor time (%.1f ms before main; painting it %.1f ms)\n",
              firstFrame, firstFrameCpu, beforeMain, firstPaint);
  std::printf("full repaint: %.2f ms average, %.2f ms worst of %d; %.2f ms of processor time each\n",
              repaints ? total / repaints : 0.0, worst, repaints, repaintCpu);
  // ru_maxrss is the peak resident size, which Linux reports in kilobytes.
  std::printf("peak memory: %ld KiB\n", usage.ru_maxrss);
  return 0;
}
