# The Windows build links static libraries cross-built by scripts/build-windows (their prefixes are
# the toolchain's find roots). The targets carry the names the Linux build gets from pkg-config, so
# the layers link the same way on both systems.
find_package(Threads REQUIRED)

function(qm_static_dependency name header)
  cmake_parse_arguments(ARG "" "" "NAMES;LINK;DEFINES" ${ARGN})
  find_path(QM_${name}_INCLUDE ${header} REQUIRED)
  find_library(QM_${name}_LIBRARY NAMES ${ARG_NAMES} REQUIRED)
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(PkgConfig::${name} INTERFACE ${QM_${name}_INCLUDE})
  target_link_libraries(PkgConfig::${name} INTERFACE ${QM_${name}_LIBRARY} ${ARG_LINK})
  target_compile_definitions(PkgConfig::${name} INTERFACE ${ARG_DEFINES})
endfunction()

qm_static_dependency(CURL curl/curl.h NAMES curl DEFINES CURL_STATICLIB
                     LINK bcrypt advapi32 crypt32 secur32 iphlpapi ws2_32)
qm_static_dependency(JSONCPP json/json.h NAMES jsoncpp jsoncpp_static)
qm_static_dependency(TINYXML2 tinyxml2.h NAMES tinyxml2)
qm_static_dependency(LIBZIP zip.h NAMES zip LINK z advapi32 bcrypt)

# Unicode entry points; no min/max macros; windows.h without the rarely used parts.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)

# easylogging++ ships as a source file (staged by scripts/build-windows); it pulls in windows.h,
# so winsock2 must come through it rather than the old winsock.h.
find_file(ELPP_SOURCE easylogging++.cc REQUIRED)
add_library(elpp STATIC ${ELPP_SOURCE})
get_filename_component(ELPP_INCLUDE ${ELPP_SOURCE} DIRECTORY)
target_include_directories(elpp PUBLIC ${ELPP_INCLUDE})
target_compile_definitions(elpp PUBLIC ELPP_THREAD_SAFE ELPP_FORCE_USE_STD_THREAD ELPP_WINSOCK2
                                      ELPP_NO_DEFAULT_LOG_FILE ELPP_NO_CHECK_MACROS ELPP_DISABLE_LOG_FILE_FROM_ARG)
target_compile_options(elpp PRIVATE -w)
target_link_libraries(elpp PUBLIC Threads::Threads ws2_32)

# GCC 12's -Wrestrict reports overlaps inside libstdc++'s string assignment that cannot happen
# (GCC bug 105329); it fires in the mingw Release build only.
if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
