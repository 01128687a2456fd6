// The receiving side of a segment download: the download worker whose tasks and file take the bytes.
// The HTTP layer sees the worker only through this face.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What the headers of the current reply said, gathered by the header hook (final reply of a redirect
// chain: every status line starts afresh).
struct SegmentReply {
  std::int64_t wantedFirst = 0;  // first byte the request asked for
  long status = 0;
  std::int64_t rangeFirst = -1;  // Content-Range start; -1 when absent
  std::int64_t rangeTotal = -1;  // Content-Range total; -1 when absent or "*"
  std::int64_t length = -1;      // Content-Length; -1 when absent
  bool checked = false;          // the reply was found to start at wantedFirst (or to be the whole file)
};

class ISegmentSink {
 public:
  virtual int segmentTaskId() const = 0;
  virtual std::int64_t segmentContentLength() const = 0;  // whole file, as the task knows it
  virtual std::string& segmentCdnTrail() = 0;
  virtual const std::string& segmentCdnProbe() const = 0;
  virtual SegmentReply& segmentReply() = 0;
  // True when a whole-file reply is welcome wherever the request starts: the sink passes over the
  // bytes before the ones it wants.
  virtual bool segmentTakesWholeFile() const = 0;
  // True once the request has gone on too long without finishing a task.
  virtual bool segmentExpired() const = 0;
  // The write hook: takes body bytes of a checked reply; returns how many it accepted.
  virtual std::size_t downloadFunc(const char* data, std::size_t count) = 0;

 protected:
  ~ISegmentSink() = default;
};
