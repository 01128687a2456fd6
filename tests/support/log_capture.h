// Collects the messages of the default logger while it lives.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace qmtest {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> messages() const;
  bool contains(const std::string& fragment) const;  // some message holds the fragment
  bool hasLine(const std::string& message) const;     // some message is exactly this
  std::size_t count(const std::string& fragment) const;
  void clear();
};

}  // namespace qmtest
