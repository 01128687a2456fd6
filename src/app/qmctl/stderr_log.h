// The program log's lines on standard error, so that standard output carries only the requests.
#pragma once

namespace qmctl {

void LogToStandardError();

}  // namespace qmctl
