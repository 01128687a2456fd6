if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/DependenciesWin32.cmake)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(OpenSSL REQUIRED)

# easylogging++ ships as a source file; build it once, thread-safe, with no log file of its own.
find_file(ELPP_SOURCE easylogging++.cc PATHS /usr/include REQUIRED)
add_library(elpp STATIC ${ELPP_SOURCE})
target_compile_definitions(elpp PUBLIC ELPP_THREAD_SAFE ELPP_NO_DEFAULT_LOG_FILE ELPP_NO_CHECK_MACROS
                                      ELPP_DISABLE_LOG_FILE_FROM_ARG)
target_compile_options(elpp PRIVATE -w)
target_link_libraries(elpp PUBLIC Threads::Threads)

# The window kit's drawing and windows: cairo + pango, Xlib, libjpeg for downloaded pictures.
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(CAIRO_XLIB REQUIRED IMPORTED_TARGET cairo-xlib)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
