/*
 * Converts text between UTF-8, wchar_t text and the locale's codeset through iconv. Each public
 * function makes one Convert call. The codeset comes from the environment's LC_CTYPE locale and is
 * read once per process.
 */
#include "platform/text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// The C locale's ASCII codeset is treated as UTF-8: a bare container should still show Chinese text.
std::string SystemCodeset() {
  static std::once_flag once;
  static std::string codeset;
  // call_once makes concurrent first callers see one value. A missing locale or an empty codeset
  // name falls back to UTF-8.
  std::call_once(once, [] {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    const char* name = loc ? nl_langinfo_l(CODESET, loc) : nullptr;
    codeset = (name && *name) ? name : "UTF-8";
    if (loc) freelocale(loc);
    if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII") codeset = "UTF-8";
  });
  return codeset;
}

// Converts with iconv; an invalid input unit becomes `replacement` in the output.
template <typename Out, typename In>
Out Convert(const char* to, const char* from, const In* in, std::size_t inUnits, const Out& replacement) {
  Out out;
  // Empty input returns before iconv_open. A failed iconv_open also gives empty output rather than
  // an error.
  if (inUnits == 0) return out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* src = const_cast<char*>(reinterpret_cast<const char*>(in));
  std::size_t srcLeft = inUnits * sizeof(In);
  // Holds four output bytes per input byte plus 16. Whatever each iconv call produced is appended
  // before the buffer is reused.
  std::string buf(srcLeft * 4 + 16, '\0');
  while (srcLeft > 0) {
    char* dst = buf.data();
    std::size_t dstLeft = buf.size();
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(reinterpret_cast<const typename Out::value_type*>(buf.data()),
               (buf.size() - dstLeft) / sizeof(typename Out::value_type));
    if (r == static_cast<std::size_t>(-1)) {
      // E2BIG means the buffer filled. Its output is already appended, so the loop restarts with
      // the whole buffer free.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip one input unit and mark it.
      out += replacement;
      // One unit is one wchar_t for wide input and one byte for narrow input. The min keeps a
      // short trailing fragment from overrunning.
      std::size_t skip = std::min<std::size_t>(sizeof(In), srcLeft);
      src += skip;
      srcLeft -= skip;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) {
  return Convert<std::wstring>("WCHAR_T", "UTF-8", utf8.data(), utf8.size(), std::wstring(1, L'\xFFFD'));
}

std::string WideToUtf8(std::wstring_view wide) {
  return Convert<std::string>("UTF-8", "WCHAR_T", wide.data(), wide.size(), std::string("?"));
}

std::wstring AnsiToWide(std::string_view ansi) {
  return Convert<std::wstring>("WCHAR_T", SystemCodeset().c_str(), ansi.data(), ansi.size(),
                               std::wstring(1, L'\xFFFD'));
}

std::string WideToAnsi(std::wstring_view wide) {
  // The //TRANSLIT suffix lets iconv approximate characters the codeset lacks, so fewer of them
  // become "?".
  return Convert<std::string>((SystemCodeset() + "//TRANSLIT").c_str(), "WCHAR_T", wide.data(), wide.size(),
                              std::string("?"));
}

std::string AnsiCodePageName() { return SystemCodeset(); }

}  // namespace platform
