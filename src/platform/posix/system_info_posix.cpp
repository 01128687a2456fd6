/*
 * Answers system questions from POSIX sources: uname, locale environment variables,
 * /etc/os-release, sysconf and getifaddrs. Several answers can be fixed by a DevSetting in the
 * platform group, which is always checked first. The screen size has no system source here: it is
 * 1920x1080 unless that setting gives another size.
 */
#include "platform/system_info.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "build_settings.h"
#include "platform/dev_settings.h"

namespace platform {
namespace {

struct LocaleId {
  std::string_view locale;
  std::uint16_t id;
};

// Locale names to Windows language ids; a bare language maps to its first (default) entry.
constexpr LocaleId kLocaleIds[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
    {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_JM", 0x2009}, {"en_BZ", 0x2809}, {"en_TT", 0x2C09},
    {"en_ZW", 0x3009}, {"en_PH", 0x3409}, {"ja_JP", 0x0411}, {"zh_CN", 0x0804}, {"zh_TW", 0x0404},
    {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"zh_MO", 0x1404}, {"es_ES", 0x0C0A}, {"es_MX", 0x080A},
    {"es_GT", 0x100A}, {"es_CR", 0x140A}, {"es_PA", 0x180A}, {"es_DO", 0x1C0A}, {"es_VE", 0x200A},
    {"es_CO", 0x240A}, {"es_PE", 0x280A}, {"es_AR", 0x2C0A}, {"es_EC", 0x300A}, {"es_CL", 0x340A},
    {"es_UY", 0x380A}, {"es_PY", 0x3C0A}, {"es_BO", 0x400A}, {"es_SV", 0x440A}, {"es_HN", 0x480A},
    {"es_NI", 0x4C0A}, {"es_PR", 0x500A}, {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07},
    {"de_LU", 0x1007}, {"de_LI", 0x1407}, {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C},
    {"fr_CH", 0x100C}, {"fr_LU", 0x140C}, {"fr_MC", 0x180C}, {"ru_RU", 0x0419}, {"pt_BR", 0x0416},
    {"pt_PT", 0x0816}, {"ar_SA", 0x0401}, {"ar_IQ", 0x0801}, {"ar_EG", 0x0C01}, {"ar_LY", 0x1001},
    {"ar_DZ", 0x1401}, {"ar_MA", 0x1801}, {"ar_TN", 0x1C01}, {"ar_OM", 0x2001}, {"ar_YE", 0x2401},
    {"ar_SY", 0x2801}, {"ar_JO", 0x2C01}, {"ar_LB", 0x3001}, {"ar_KW", 0x3401}, {"ar_AE", 0x3801},
    {"ar_BH", 0x3C01}, {"ar_QA", 0x4001}, {"it_IT", 0x0410}, {"it_CH", 0x0810}, {"ko_KR", 0x0412},
    {"nl_NL", 0x0413}, {"nl_BE", 0x0813}, {"id_ID", 0x0421}, {"tr_TR", 0x041F}, {"hi_IN", 0x0439},
    {"th_TH", 0x041E}, {"ms_MY", 0x043E}, {"ms_BN", 0x083E}, {"sv_SE", 0x041D}, {"sv_FI", 0x081D},
    {"cs_CZ", 0x0405}, {"sk_SK", 0x041B}, {"pl_PL", 0x0415}, {"uk_UA", 0x0422}, {"bg_BG", 0x0402},
    {"ca_ES", 0x0403}, {"da_DK", 0x0406}, {"el_GR", 0x0408}, {"fi_FI", 0x040B}, {"he_IL", 0x040D},
    {"hu_HU", 0x040E}, {"is_IS", 0x040F}, {"nb_NO", 0x0414}, {"nn_NO", 0x0814}, {"ro_RO", 0x0418},
    {"hr_HR", 0x041A}, {"sq_AL", 0x041C}, {"ur_PK", 0x0420}, {"be_BY", 0x0423}, {"sl_SI", 0x0424},
    {"et_EE", 0x0425}, {"lv_LV", 0x0426}, {"lt_LT", 0x0427}, {"fa_IR", 0x0429}, {"vi_VN", 0x042A},
    {"hy_AM", 0x042B}, {"eu_ES", 0x042D}, {"mk_MK", 0x042F}, {"af_ZA", 0x0436}, {"ka_GE", 0x0437},
    {"kk_KZ", 0x043F}, {"sw_KE", 0x0441}, {"bn_IN", 0x0445}, {"ta_IN", 0x0449}, {"te_IN", 0x044A},
    {"gl_ES", 0x0456},
};

// Cuts the codeset and modifier first, then tries an exact match, then the first entry with the
// same language, then falls back to en_US's id. So de_AT.UTF-8 gives 0x0C07, de_BE has no exact
// entry and gets de_DE's 0x0407, and xx gives 0x0409.
std::uint16_t LanguageIdOfLocale(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  for (const auto& e : kLocaleIds)
    if (e.locale == locale) return e.id;
  std::string_view lang = locale.substr(0, locale.find('_'));
  for (const auto& e : kLocaleIds)
    if (e.locale.substr(0, e.locale.find('_')) == lang) return e.id;
  return 0x0409;
}

}  // namespace

// Decided by uname's machine name, and only the listed 64-bit names count. If uname fails, the
// answer is whether this build has 8-byte pointers.
bool IsWow64() {
  if (auto v = DevSetting("platform", "wow64")) return *v == "1";
  utsname u{};
  if (uname(&u) != 0) return sizeof(void*) == 8;
  std::string_view m = u.machine;
  return m == "x86_64" || m == "aarch64" || m == "ppc64le" || m == "s390x" || m == "riscv64";
}

std::uint16_t UserDefaultUILanguage() {
  // strtoul with base 0 accepts hex or decimal, so 0x409 and 1033 give the same id.
  if (auto v = DevSetting("platform", "ui_language_id"))
    return static_cast<std::uint16_t>(std::strtoul(v->c_str(), nullptr, 0));
  // The first of LC_ALL, LC_MESSAGES and LANG that holds a real locale decides. C, POSIX and C.*
  // are skipped because they name no language.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value && std::strcmp(value, "C") != 0 && std::strcmp(value, "POSIX") != 0 &&
        std::strncmp(value, "C.", 2) != 0)
      return LanguageIdOfLocale(value);
  }
  return 0x0409;
}

// Uses the PRETTY_NAME value from /etc/os-release with its first and last quote characters
// removed. Without it, the result is uname's sysname and release, or empty if uname fails.
std::string OsProductName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string v = line.substr(12);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
    return v;
  }
  utsname u{};
  return uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : std::string();
}

unsigned CurrentProcessId() { return static_cast<unsigned>(::getpid()); }

unsigned ProcessorCount() {
  // sysconf gives -1 on failure, so at least 1 is reported.
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<unsigned>(n) : 1u;
}

bool IsNetworkAlive() {
  if (auto v = DevSetting("platform", "network_alive")) return *v == "1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool alive = false;
  // True as soon as any interface is up, running and not loopback; a failed getifaddrs reports no
  // network.
  for (ifaddrs* a = list; a && !alive; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    alive = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return alive;
}

ScreenSize PrimaryScreenSize() {
  ScreenSize s{1920, 1080, 1.0};
  if (auto v = DevSetting("platform", "screen")) {
    int w = 0, h = 0;
    // The setting is width x height, such as 2560x1440. A malformed or non-positive value keeps
    // the default, and the scale is always 1.0.
    if (std::sscanf(v->c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) s = {w, h, 1.0};
  }
  return s;
}

std::string ProgramFileVersion() { return qm::build::kVersion; }

}  // namespace platform
