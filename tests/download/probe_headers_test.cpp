/*
 * Table-driven checks of the probe header parsers, each fed raw HTTP response header text with
 * CRLF line ends. Header names match regardless of case, since HTTP/2 sends them in lower case.
 * Fields that are absent or unparsable yield empty strings, nullopt or 0 rather than errors.
 */
#include <gtest/gtest.h>

#include "download/probe_headers.h"

namespace {

// result joins the CF-RAY suffix after its hyphen and the CF-Cache-Status value as edge/cache;
// without both, the X-Cache value is copied whole and cache and edge stay empty.
TEST(ProbeHeaders, CdnResultFromCfOrXCacheHeaders) {
  struct Case {
    const char* headers;
    const char* result;
    const char* cache;
    const char* edge;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nCF-Cache-Status: HIT\r\nCF-RAY: 7d1a2b3c4d5e6f70-LHR\r\n\r\n", "LHR/HIT", "HIT", "LHR"},
      // CF-RAY first, and the ray id itself short: the hyphen is searched from 7 past the name.
      {"HTTP/1.1 200 OK\r\nCF-RAY: 1-FRA\r\nCF-Cache-Status: MISS\r\n\r\n", "FRA/MISS", "MISS", "FRA"},
      {"HTTP/1.1 200 OK\r\nX-Cache: Hit from cloudfront\r\n\r\n", "Hit from cloudfront", "", ""},
      // CF headers incomplete (no hyphen on the CF-RAY line): falls back to X-Cache.
      {"HTTP/1.1 200 OK\r\nCF-Cache-Status: HIT\r\nCF-RAY: abc\r\nX-Cache: MISS\r\nX-Id: a-b\r\n\r\n", "MISS", "", ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", "", "", ""},
      // HTTP/2 names come in lower case.
      {"HTTP/2 200\r\ncf-cache-status: HIT\r\ncf-ray: 7d1a-LHR\r\n\r\n", "LHR/HIT", "HIT", "LHR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    const probe::CdnResult r = probe::CdnResultOf(c.headers);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.cache, c.cache);
    EXPECT_EQ(r.edge, c.edge);
  }
}

// Only the first Location in a redirect chain counts, a back_url query parameter replaces the
// target, and Content-Location is never taken for Location.
TEST(ProbeHeaders, LocationOfTheFirstLocationLine) {
  struct Case {
    const char* headers;
    std::optional<std::string> location;
  } cases[] = {
      {"HTTP/1.1 302 Found\r\nLocation: http://b/x\r\n\r\nHTTP/1.1 302 Found\r\nLocation: http://c/y\r\n\r\n",
       "http://b/x"},
      {"HTTP/1.1 302 Found\r\nLocation: http://gw/jump?back_url=http://cdn.example/p.exe\r\n\r\n",
       "http://cdn.example/p.exe"},
      {"HTTP/1.1 200 OK\r\nContent-Location: /other\r\nContent-Length: 3\r\n\r\n", std::nullopt},
      {"HTTP/1.1 200 OK\r\n\r\n", std::nullopt},
      {"HTTP/2 301\r\nlocation: https://h/p.bin\r\n\r\n", "https://h/p.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    EXPECT_EQ(probe::LocationOf(c.headers), c.location);
  }
}

// The total after the slash in Content-Range wins over Content-Length; spaces after the colon are
// skipped, and a non-number or an unknown total '*' gives 0.
TEST(ProbeHeaders, LengthFromContentRangeTotalElseContentLength) {
  struct Case {
    const char* headers;
    std::int64_t length;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 2621440\r\n\r\n", 2621440},
      {"HTTP/1.1 200 OK\r\nContent-Length:    77\r\n\r\n", 77},
      {"HTTP/1.1 206 Partial\r\nContent-Length: 1\r\nContent-Range: bytes 0-0/3145728\r\n\r\n", 3145728},
      {"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n", 0},
      {"HTTP/1.1 200 OK\r\nContent-Range: bytes 0-0/*\r\n\r\n", 0},
      {"HTTP/2 200\r\ncontent-length: 5\r\n\r\n", 5},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    EXPECT_EQ(probe::LengthOf(c.headers), c.length);
  }
}

// A target starting with / keeps only the scheme, host and port of the answering URL, a bare name
// replaces its last path segment, and a full URL is returned unchanged.
TEST(ProbeHeaders, RelativeRedirectTargetsResolveAgainstTheAnsweringAddress) {
  EXPECT_EQ(probe::ResolveLocation("http://127.0.0.1:81/a/b.bin", "/c/d.bin"), "http://127.0.0.1:81/c/d.bin");
  EXPECT_EQ(probe::ResolveLocation("http://127.0.0.1:81/a/b.bin", "d.bin"), "http://127.0.0.1:81/a/d.bin");
  EXPECT_EQ(probe::ResolveLocation("http://127.0.0.1:81/a", "https://h/x"), "https://h/x");
}

}  // namespace
