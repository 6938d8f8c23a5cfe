#pragma once

#include <string_view>

/// Whether a file is long enough for the pixels that its header claims. OpenCV allocates them before it looks, and
/// fills in what a TIFF or a run-length BMP leaves out, so that a hundred bytes could cost gigabytes.
namespace Tav::ImageIO {

bool IsPlausiblePng(std::string_view bytes);
bool IsPlausibleBmp(std::string_view bytes);
bool IsPlausibleTiff(std::string_view bytes);

} // namespace Tav::ImageIO
