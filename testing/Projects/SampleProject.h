#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Testing {

/// A project file named "Sample plant" about the furnished room (Packages/FurnishedRoom.h). It has
/// - an active user coordinate system at (10, 20, 0), turned a quarter anticlockwise;
/// - the master site map "Campus", whose one hyperlink leads to "Erdgeschoß", which shows every setup;
/// - three geotags: two named "Radiator" with a picture and a text, and "Tür" without an attachment;
/// - setups of four kinds, in turn:
///   1. "Entrance", with every layer, points, and a snapshot with all seven kinds of markup;
///   2. "Küche 北/Ost", turned by 30 degrees, whose camera and HDR layers are flat JPEG XR panoramas;
///   3. "Entrance" again, with camera, intensity and points;
///   4. "Store", with intensity only.
///   From the fifth on, the names end in the setup's number.
struct SampleProject
{
    int setupCount = 4;
    int faceSize = 64;

    /// For benchmarks: all setups are alike, with camera, HDR, intensity, points and markups.
    bool uniform = false;

    /// When not empty, the HDR layer of the setups with flat panoramas: a damaged stream, say.
    std::string flatHdr;

    std::string password;
    /// Seconds since 1970.
    std::optional<int64_t> expiry;

    /// Throws when it fails.
    void Write(const std::filesystem::path& file) const;
};

} // namespace Testing
