// Collects the messages of the default logger while it lives.
#pragma once
#include <string>
#include <vector>

namespace configtest {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> messages() const;
  bool contains(const std::string& message) const;  // one whole message
  void clear();
};

}  // namespace configtest
