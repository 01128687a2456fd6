/*
 * Builds paint managers for the product record tests, either from generated XML holding a hidden
 * Product_config group of labels or from the skin embedded as a zip resource. It also produces the
 * exact log lines printContent is expected to emit. ShippedFallbackRecord supplies the values
 * those lines hold for the embedded record, with unset fields left as empty strings.
 */
#include "layout_fixture.h"

#include "kit/dialog_builder.h"
#include "platform/resource.h"

namespace configtest {
namespace {

// Escapes every character that would end or alter a double-quoted attribute value. CR and LF
// become character references because an XML parser would otherwise normalise them to spaces
// inside attributes.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;
      case '\n': out += "&#10;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// Labels are emitted in the given order with no deduplication, so a repeated name yields two
// labels.
std::unique_ptr<CPaintManagerUI> ManagerWithLabels(const Labels& labels) {
  std::string xml = "<Window><VerticalLayout name=\"Product_config\" visible=\"false\">";
  for (const auto& [name, text] : labels)
    xml += "<Label name=\"" + Escaped(name) + "\" text=\"" + Escaped(text) + "\" />";
  xml += "</VerticalLayout></Window>";
  auto manager = std::make_unique<CPaintManagerUI>();
  CDialogBuilder builder;
  manager->AttachDialog(builder.CreateFromXml(xml, manager.get()));
  return manager;
}

std::unique_ptr<CPaintManagerUI> ManagerWithEmbeddedSkin() {
  const platform::ResourceBytes skin = platform::FindResource("ZIPRES", 138);
  if (!CPaintManagerUI::SetResourceZip(skin.data, skin.size)) return nullptr;
  auto manager = std::make_unique<CPaintManagerUI>();
  CDialogBuilder builder;
  auto root = builder.Create(L"InstallMainWnd.xml", manager.get());
  // Term runs before the null check, so the static resource zip registered above is released on
  // the failure path as well.
  CPaintManagerUI::Term();
  if (!root) return nullptr;
  manager->AttachDialog(std::move(root));
  return manager;
}

// Each line starts with a space and the order is fixed. Tests compare whole vectors, so adding or
// moving a field changes every expectation built from this.
std::vector<std::string> PrintContentLines(const PrintedRecord& r) {
  return {" Configure Load From " + r.source + "! ",
          " [File ContentLength]: " + r.filesize,
          " [Downloader Id]: " + r.downloaderId,
          " [SoftWare Id]: " + r.softwareId,
          " [Site Id]: " + r.siteId,
          " [Language Id]: " + r.languageId,
          " [Software Name]: " + r.name,
          " [Software Version]: " + r.version,
          " [Remote Path]: " + r.downloadUrl,
          " [MD5 String]: " + r.md5,
          " [Process Name]: " + r.process,
          " [Install Url]: " + r.installUrl,
          " [Banner Url]: " + r.bannerUrl,
          " [Licensefile Url]: " + r.licenseUrl,
          " [Extra Download Url]: " + r.extraUrl,
          " [Cnet Download Url]: " + r.cnetUrl,
          " [MD5 Extra String]: " + r.md5Extra};
}

PrintedRecord ShippedFallbackRecord() {
  PrintedRecord r;
  r.source = "File";
  r.filesize = "0";
  r.downloaderId = "113";
  r.softwareId = "201";
  r.siteId = "1";
  r.languageId = "1033";
  r.name = "Quillmark Demo Studio";
  r.version = "1.0.0.0";
  r.downloadUrl = "https://dl.example.invalid/demo/demostudio_setup.exe";
  r.process = "DemoStudio.exe";
  r.extraUrl = "https://cdn.example.invalid/demo/demostudio_setup.exe";
  return r;
}

}  // namespace configtest
