// A skin package: the zip reader, and the layout builder over what it yields (includes too).
//
// An input whose first byte is 'F' is a list of files that the target packs itself, so that the
// fuzzer can change the layouts inside a valid archive (any change to a packed entry breaks its
// checksum): after the 'F', each file is a name line and a content up to a line holding "\x01".
// Any other input is handed to the zip reader as it is.
#include <zip.h>

#include <string>
#include <vector>

#include "config/configure.h"
#include "fuzz_support.h"
#include "kit/dialog_builder.h"
#include "kit/paint_manager.h"
#include "kit/zip_archive.h"

namespace {

struct File {
  std::string name;
  std::string content;
};

std::vector<File> SplitFiles(std::string_view text) {
  std::vector<File> files;
  while (!text.empty()) {
    const std::size_t nameEnd = text.find('\n');
    if (nameEnd == std::string_view::npos) break;
    File file{std::string(text.substr(0, nameEnd)), {}};
    text.remove_prefix(nameEnd + 1);
    const std::size_t end = text.find("\n\x01\n");
    file.content = std::string(text.substr(0, end));
    files.push_back(std::move(file));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 3);
  }
  return files;
}

// The files as a zip of stored entries, or empty when libzip refuses them.
std::string Pack(const std::vector<File>& files) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (!buffer) return {};
  zip_source_keep(buffer);
  std::string bytes;
  if (zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr)) {
    bool ok = true;
    for (const File& f : files) {
      zip_source_t* content = zip_source_buffer(archive, f.content.data(), f.content.size(), 0);
      const zip_int64_t index = content ? zip_file_add(archive, f.name.c_str(), content, ZIP_FL_OVERWRITE) : -1;
      if (index < 0) {
        if (content) zip_source_free(content);
        ok = false;
        break;
      }
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (ok && zip_close(archive) == 0) {
      zip_stat_t st;
      if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
        bytes.resize(st.size);
        if (zip_source_read(buffer, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size)) bytes.clear();
        zip_source_close(buffer);
      }
    } else {
      zip_discard(archive);
    }
  }
  zip_source_free(buffer);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  std::string_view input = qmfuzz::Text(data, size);
  std::string packed;
  if (!input.empty() && input.front() == 'F') {
    packed = Pack(SplitFiles(input.substr(1)));
    input = packed;
  }
  if (!CPaintManagerUI::SetResourceZip(input.data(), input.size())) return 0;

  // What the program reads from the package: the product record at the entry point, the main
  // window, the message box, the start window and a language file.
  std::string bytes;
  CPaintManagerUI::LoadResourceFile(L"configure/configure.xml", bytes);
  for (const wchar_t* layout : {L"InstallMainWnd.xml", L"MessageBox.xml", L"transWnd.xml",
                                L"language\\language_english.xml"}) {
    CDialogBuilder builder;
    CPaintManagerUI manager;
    auto root = builder.Create(layout, &manager);
    if (!root) continue;
    manager.AttachDialog(std::move(root));
    CConfigure record;
    record.loadProductConfig(manager);
  }
  CPaintManagerUI::Term();
  return 0;
}
