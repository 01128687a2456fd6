#include "platform/drives.h"

#include <string_view>

namespace platform {

// Windows numbers the buses in STORAGE_BUS_TYPE; sysfs names them in the device's path.
int BusTypeOfDevicePath(std::string_view path) {
  const auto has = [&](std::string_view part) { return path.find(part) != std::string_view::npos; };
  if (has("/usb")) return kBusTypeUsb;
  if (has("/nvme")) return 17;
  if (has("/mmc")) return 12;       // SD
  if (has("/virtio")) return 14;    // virtual
  if (has("/virtual/block/loop")) return 15;  // file-backed
  if (has("/ata")) return 11;       // SATA through libata
  if (has("/target")) return 1;     // SCSI
  return 0;
}

}  // namespace platform
