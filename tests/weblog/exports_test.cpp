// The shared library exports exactly its three functions, and they work from dlopen.
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <set>
#include <thread>

#include "weblog/iweblog.h"
#include "weblog_fixture.h"

namespace {

// Runs nm on the library and keeps the last space-separated field of each line, cutting it at any
// @. If the pipe cannot be opened, the set is empty.
std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
  std::set<std::string> names;
  const std::string command = "nm -D --defined-only " + library;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return names;
  std::array<char, 512> line{};
  while (std::fgets(line.data(), line.size(), pipe)) {
    std::string text = line.data();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // When a line has no space, rfind gives npos, and npos + 1 wraps to 0, so the whole line is
    // taken as the name.
    const auto space = text.rfind(' ');
    std::string name = text.substr(space + 1);
    if (const auto at = name.find('@'); at != std::string::npos) name.resize(at);
    names.insert(name);
  }
  pclose(pipe);
  return names;
}

TEST(Exports, TheLibraryExportsExactlyTheThreeFunctions) {
  EXPECT_EQ(DefinedDynamicSymbols(QM_WEBLOG_LIBRARY),
            (std::set<std::string>{"CreateExportObj", "DestroyExportObj", "NSISLog"}));
}

using ExportsFromDlopen = WebLogFixture;

TEST_F(ExportsFromDlopen, AllThreeFunctionsReachTheServices) {
  // RTLD_LOCAL keeps the library's symbols out of the global namespace, so the calls are reached
  // only through dlsym.
  void* lib = dlopen(QM_WEBLOG_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto create = reinterpret_cast<IWebLog* (*)()>(dlsym(lib, "CreateExportObj"));
  auto destroy = reinterpret_cast<void (*)(IWebLog*)>(dlsym(lib, "DestroyExportObj"));
  auto nsisLog = reinterpret_cast<int (*)(int, int, int, int)>(dlsym(lib, "NSISLog"));
  ASSERT_TRUE(create && destroy && nsisLog);

  IWebLog* obj = create();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->SendGA4("&en=from%20dlopen"), 0);
  EXPECT_EQ(obj->SoftDataReport("{\"pid\":7}"), 0);
  destroy(obj);
  // Destroying a null object is part of what is checked: it must be accepted.
  destroy(nullptr);
  EXPECT_EQ(fakes.ga4.count(), 1u);
  EXPECT_EQ(fakes.collector.count(), 1u);

  fakes.report.answerPath("/AddUserLog", 200, "ok");
  EXPECT_EQ(nsisLog(10101, 33, 2, 4), 0);
  // The log goes out on a thread of its own: wait for it to arrive.
  std::string addUserLog;
  // Polls up to 1000 times, 10 ms apart (about ten seconds in all), for the first AddUserLog
  // request.
  for (int i = 0; i < 1000 && addUserLog.empty(); ++i) {
    for (const auto& r : fakes.report.requests())
      if (r.target.rfind("/AddUserLog?", 0) == 0) addUserLog = r.target;
    if (addUserLog.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The arguments come back zero-padded to eight digits: 10101 becomes OP_ID 00010101, and 33
  // becomes SoftWareID 00000033. USER_ID 1001 is the user that a first run registers.
  EXPECT_EQ(qmtest::ParamOf(addUserLog, "OP_ID"), "00010101");
  EXPECT_EQ(qmtest::ParamOf(addUserLog, "USER_ID"), "1001");
  EXPECT_EQ(qmtest::ParamOf(addUserLog, "SoftWareID"), "00000033");
  EXPECT_EQ(qmtest::ParamOf(addUserLog, "Result"), "00000001");
  // The library's thread may still hold the object: the library stays loaded.
}

}  // namespace
