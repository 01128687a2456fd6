// The privacy and banner threads: the data service's content into the product record's caches.
#pragma once
#include "download/download_impl.h"

namespace services {

class IServiceHost;

// Thread entries; both return 0.
int GetCbsPrivacy(IServiceHost& host);
// `environment` is handed to the download engine for each image (tests replace the network probe).
int GetCbsBanner(IServiceHost& host, const DownloadEnvironment& environment = {});

}  // namespace services
