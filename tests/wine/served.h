// The servers the Linux-side harness (scripts/wine-tests) runs for the Windows tests, as it
// hands them over through the environment.
#pragma once
#include <filesystem>
#include <string>

namespace winetest {

std::string Need(const char* variable);      // fails the test when the harness did not set it
std::string HttpOrigin();                     // nginx, plain HTTP on 127.0.0.1
std::string HttpsOrigin();                    // the same files over TLS, https://localhost:PORT
std::filesystem::path WebRoot();              // the folder nginx serves, writable by the tests
std::filesystem::path TestCa();               // the CA that signed nginx's certificate
std::filesystem::path OtherCa();              // a CA that signed nothing the servers use
std::filesystem::path AccessLog();            // nginx's log: status, body bytes, request line
std::filesystem::path SignedSamples();        // what scripts/make-signed-samples made

// Body bytes nginx sent with the given status for requests whose line holds `fragment`.
long long ServedBytes(const std::string& fragment, int status);
// The same once nginx has logged the connections a client just dropped (it logs them when it
// notices): waits until two looks agree, for up to ten seconds.
long long SettledServedBytes(const std::string& fragment, int status);

}  // namespace winetest
