// Decoded images of the skin, by file name, shared by every window of the process.
#pragma once
#include <memory>
#include <string_view>

#include "platform/canvas.h"

// The image, decoded once; null when the skin has no such file or it is no picture. Names match
// without regard to ASCII case or the kind of slash, as the skin's files do. An absolute path is a
// file on disk (a downloaded banner), read from there and kept once it has loaded.
std::shared_ptr<const platform::Image> LoadSkinImage(std::wstring_view file);
// Forgets every image (the skin changed, or the process ends).
void ClearSkinImages();
