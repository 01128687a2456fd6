/*
 * Builds one JSON object from a CConfigure record. "source" comes from m_nLoadSource: 1 gives
 * server, 2 gives embedded, and anything else gives none. The numeric fields are copied as they
 * are, and each wide-string field is converted to UTF-8 under its own field name. The writer
 * indents by two spaces, writes UTF-8 instead of escapes, and the result ends with a newline.
 */
#include "app/qmctl/record_json.h"

#include <json/json.h>

#include "config/configure.h"
#include "system/text_helpers.h"

namespace qmctl {

std::string RecordJson(const CConfigure& c) {
  Json::Value r(Json::objectValue);
  r["source"] = c.m_nLoadSource == 1 ? "server" : c.m_nLoadSource == 2 ? "embedded" : "none";
  r["Filesize"] = Json::Int64(c.Filesize);
  r["Downloader_id"] = c.Downloader_id;
  r["Software_id"] = c.Software_id;
  r["Site_id"] = c.Site_id;
  r["Language_id"] = c.Language_id;
  r["Downloader_type"] = c.Downloader_type;
  const std::pair<const char*, const std::wstring*> texts[] = {
      {"Software_name", &c.Software_name},     {"Software_version", &c.Software_version},
      {"Download_url", &c.Download_url},       {"Md5", &c.Md5},
      {"Process_name", &c.Process_name},       {"Install_url", &c.Install_url},
      {"Banner_url", &c.Banner_url},           {"Licensefile_url", &c.Licensefile_url},
      {"Extra_download_url", &c.Extra_download_url}, {"Cnet_download_url", &c.Cnet_download_url},
      {"Md5_extra", &c.Md5_extra},
  };
  for (const auto& [key, value] : texts) r[key] = FuntionImpl::WideToUtf8(*value);
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "  ";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, r) + "\n";
}

}  // namespace qmctl
