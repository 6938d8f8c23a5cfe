#pragma once

#include <string>

namespace Tav::InternalUtils {

namespace AssetType {
enum : int
{
    None = 0,
    Excluded = 1,
    BackgroundImage = 2,
    Image = 3,
    Pdf = 4,
    File = 5,
    Video = 6,
    Audio = 7,
    Control = 8,
    Cmi = 10
};
} // namespace AssetType

/// The name that an asset record holds; empty for `None`, `Excluded` and unknown values.
std::string AssetTypeToString(int type);

/// Classifies a file by its extension, in either case. With `background`, an image is a `BackgroundImage`.
int AssetTypeFromExtension(const std::string& fileName, bool background);

} // namespace Tav::InternalUtils
