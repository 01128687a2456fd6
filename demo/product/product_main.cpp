// qm_demo_product: the demo product. It does one thing: it notes that it was started.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "product/start_record.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Its own folder, not the working folder: the installer may start it from anywhere.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argc > 0) self = fs::absolute(argv[0], ec);
  const demo::CurrentUser user = demo::GetCurrentUser();
  demo::StartRecord record;
  record.time = demo::UtcNow();
  record.user = user.name;
  record.uid = user.uid;
  record.workingDir = fs::current_path(ec).string();
  if (argc > 1) record.args.assign(argv + 1, argv + argc);
  if (!demo::AppendStartRecord(self.parent_path(), record)) {
    std::cerr << "qm_demo_product: cannot write " << (self.parent_path() / demo::kStartLogName).string() << "\n";
    return 1;
  }
  std::cout << "Quillmark Demo Studio is running (" << demo::FormatStartRecord(record) << ")\n";
  return 0;
}
