# Service endpoints and keys are settings of the build. The defaults point nowhere (.invalid).
set(QM_UPDATE_PRIMARY      "https://update.example.invalid"      CACHE STRING "Update server, primary origin")
set(QM_UPDATE_SECONDARY    "https://update-cn.example.invalid"   CACHE STRING "Update server, secondary origin")
set(QM_UPDATE_TEST         "http://update-test.example.invalid"  CACHE STRING "Update server, test origin (plain HTTP)")
set(QM_EXCEPTION           "https://exception.example.invalid"   CACHE STRING "Exception endpoint, production")
set(QM_EXCEPTION_TEST      "http://exception-test.example.invalid" CACHE STRING "Exception endpoint, test")
set(QM_CONTENT             "https://content.example.invalid"     CACHE STRING "Content service, first host")
set(QM_CONTENT_SECONDARY   "https://content-cn.example.invalid"  CACHE STRING "Content service, second host")
set(QM_DATA                "https://data.example.invalid"        CACHE STRING "Data service, production")
set(QM_DATA_TEST           "https://data-test.example.invalid"   CACHE STRING "Data service, test")
set(QM_DATA_SIGNING_KEY    "0000000000000000"                    CACHE STRING "Data service signing key (16 characters)")
set(QM_GEO                 "https://geo.example.invalid/json"    CACHE STRING "IP geolocation address")
set(QM_GA4                 "https://ga4.example.invalid"         CACHE STRING "GA4 measurement origin")
set(QM_GA4_MEASUREMENT_ID  "G-PLACEHOLDER"                       CACHE STRING "GA4 measurement id")
set(QM_COLLECTOR           "https://collector.example.invalid"   CACHE STRING "Analytics collector, production")
set(QM_COLLECTOR_TEST      "https://collector-test.example.invalid" CACHE STRING "Analytics collector, test")
set(QM_REPORT_BASE         "https://report.example.invalid"      CACHE STRING "Report server base address (default)")
set(QM_DISCOVERY           "https://www.example.invalid/report.txt" CACHE STRING "Report server discovery file")
set(QM_FEEDBACK            "https://feedback.example.invalid"    CACHE STRING "Feedback address")
set(QM_UA                  "https://ua.example.invalid"          CACHE STRING "Universal Analytics address")
set(QM_IPCSV               "https://ipcsv.example.invalid"       CACHE STRING "IP-CSV service")
set(QM_CA_FILE             ""                                    CACHE STRING "Extra certificate-authority file for TLS")
set(QM_TRUSTED_ROOTS       ""                                    CACHE STRING "Extra trusted roots for code signatures (PEM file)")

# Brand or channel token of each sales site: SITE=TOKEN, or for the sites that choose by a marker in
# the package address SITE=MARKER,TOKEN,TOKEN, all three in standard base64. Placeholders here; the
# product's own table comes with its build configuration.
set(QM_BRAND_TABLE "1=Brand01;2=QMNET;5=Brand05;6=Brand06;8=Brand08;10=Brand10;12=Brand12;14=Brand14;\
54=Brand54;61=Brand61;66=X3BhcnRuZXI2Nl8=,QnJhbmQ2NkE=,QnJhbmQ2NkI=;74=Brand74;\
84=X3BhcnRuZXI4NF8=,QnJhbmQ4NEE=,QnJhbmQ4NEI=;90=Brand90;93=Brand93;118=Brand54;127=Brand93;\
133=Brand133;188=Brand188;191=Brand191;206=Brand206;271=Brand271;272=Brand272;290=Brand133;\
293=Brand293;305=Brand305;336=Brand336;338=Brand338;354=Brand354;360=Brand360"
    CACHE STRING "Brand table: SITE=TOKEN or SITE=MARKER64,TOKEN64,TOKEN64, separated by ;")
set(QM_BRAND_ROWS "")
foreach(row IN LISTS QM_BRAND_TABLE)
  if(row MATCHES "^([0-9]+)=([A-Za-z0-9+/]+=*),([A-Za-z0-9+/]+=*),([A-Za-z0-9+/]+=*)$")
    string(APPEND QM_BRAND_ROWS "\n    {${CMAKE_MATCH_1}, \"\", \"${CMAKE_MATCH_2}\", \"${CMAKE_MATCH_3}\", \"${CMAKE_MATCH_4}\"},")
  elseif(row MATCHES "^([0-9]+)=([A-Za-z0-9_. +-]+)$")
    string(APPEND QM_BRAND_ROWS "\n    {${CMAKE_MATCH_1}, \"${CMAKE_MATCH_2}\", \"\", \"\", \"\"},")
  else()
    message(FATAL_ERROR "QM_BRAND_TABLE: bad row \"${row}\"")
  endif()
endforeach()

if(QM_RELEASE)
  set(QM_DEV_BUILD 0)
else()
  set(QM_DEV_BUILD 1)
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)

# The reporting library's network self-test: its proxy and six targets.
set(QM_NETTEST_PROXY "127.0.0.1:8888" CACHE STRING "Network self-test proxy")
set(QM_NETTEST_1 "https://portal.example.invalid/" CACHE STRING "Network self-test 1 (GET)")
set(QM_NETTEST_2 "https://tutorial-a.example.invalid/" CACHE STRING "Network self-test 2 (GET)")
set(QM_NETTEST_3 "https://tutorial-b.example.invalid/" CACHE STRING "Network self-test 3 (GET)")
set(QM_NETTEST_4 "http://192.168.0.1:56215/sync" CACHE STRING "Network self-test 4 (JSON POST)")
set(QM_NETTEST_5 "https://api.example.invalid/" CACHE STRING "Network self-test 5 (POST)")
set(QM_NETTEST_6 "https://media.example.invalid/play" CACHE STRING "Network self-test 6 (POST)")
configure_file(${CMAKE_SOURCE_DIR}/cmake/network_test_settings.h.in ${CMAKE_BINARY_DIR}/generated/network_test_settings.h @ONLY)
