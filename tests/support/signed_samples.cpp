/*
 * Runs the sample script once per process, on the first call to Get, and caches the outcome for
 * every later call: either the samples folder or an error naming the log file.
 */
#include "support/signed_samples.h"

#include <cstdlib>
#include <memory>

#include "support/temp_dir.h"

namespace qmtest {

const SignedSamples& SignedSamples::Get() {
  static TempDir folder;  // lives to the end of the program, removed then
  static const std::unique_ptr<SignedSamples> samples = [] {
    auto s = std::make_unique<SignedSamples>();
    const std::filesystem::path log = folder.path() / "make.log";
    const std::string command = std::string("python3 '") + QM_SOURCE_DIR + "/scripts/make-signed-samples' '" +
                                (folder.path() / "samples").string() + "' >'" + log.string() + "' 2>&1";
    // An empty temp path means the folder could not be made; that counts as failure without
    // running the script.
    if (folder.path().empty() || std::system(command.c_str()) != 0)
      s->m_error = "scripts/make-signed-samples failed; see " + log.string();
    else
      s->m_dir = folder.path() / "samples";
    return s;
  }();
  return *samples;
}

}  // namespace qmtest
