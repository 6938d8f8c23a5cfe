#pragma once

// What the tests of a packing's layers share: a setup folder with faces, scans and masks of its own.
#include "CreationTest.h"

#include <ImageIO/Reader.h>
#include <Scans/SampleScan.h>
#include <Support/Process.h>

#include <cmath>
#include <random>

namespace Testing::CreationLayers {

namespace fs = std::filesystem;
using namespace Tav;
using namespace Testing;
using ProjHier::SetupInternal;
using testing::HasSubstr;
namespace PixelType = ImageIO::PixelType;

/// Where a cube map keeps Left, Front, Right, Back, Top and Bottom.
constexpr int CubeFaceOfFile[] = {2, 0, 3, 1, 4, 5};

/// The distance that a range code stands for (docs/point-file.md), and 0 where there is no point.
inline double RangeOf(const PointFile& file, uint32_t code)
{
    if (code == 0)
        return 0;
    return file.minRange + (code - 1) * (file.maxRange - file.minRange) / (std::pow(2, file.rangeBits) - 2);
}

/// The largest difference between a depth face and the ranges of its point file.
inline double WorstDepthError(const PointFile& source, const Matrix& depth)
{
    double worst = 0;
    for (int row = 0; row < source.faceSize; ++row)
        for (int column = 0; column < source.faceSize; ++column)
            worst = std::max(worst, std::abs(depth.GetRow<float>(row)[column] -
                                             RangeOf(source, source.rangeCodes[row * source.faceSize + column])));
    return worst;
}

/// The bytes of one face of a cube-map container, as the table at its end gives them.
inline std::string FaceOfContainer(const std::string& container, int face)
{
    std::array<uint64_t, 8> table;
    container.copy(reinterpret_cast<char*>(table.data()), sizeof table, container.size() - sizeof table);
    return container.substr(table[face], table[face + 1] - table[face]);
}

class Layers : public CreationTest
{
protected:
    void WriteFaces(const std::string& prefix, const std::string& suffix, const auto& bytesOfFace) const
    {
        for (int face = 0; face < 6; ++face)
            Write(prefix + std::to_string(face) + suffix, bytesOfFace(face));
    }

    /// Each face has a brightness of its own.
    void WritePictures(const std::string& prefix, const std::string& suffix, const char* imageType,
                       int32_t kind = Kind::U8) const
    {
        WriteFaces(prefix, suffix, [&](int face) {
            return Encode(MakePicture(32, 32, PixelType::Rgb, kind, FaceBrightness(face)), imageType);
        });
    }

    /// The setup "A", with a camera layer, a scan of 16 x 16 pixels and masks.
    void AddScannedSetup(uint64_t maskWidth, const std::string& pointPrefix = "Pnt_") const
    {
        const std::string files = Faces("Img_", ".JPG") + Faces(pointPrefix, "_1024.DAT", "ox:Depth");
        AddSetup("A", {.name = "A", .levels = Element("ox:Cube", files, "level='0' resolution='32'")});
        WritePictures("A/Img_", ".JPG", "jpg");
        WriteSampleScan(root / "A", scan);
        WriteFaces("A/Img_", "_1024.PNG", [&](int face) { return Encode(MakePicture(maskWidth, 2 + face), "png"); });
    }

    void AddPackageSetup() const { AddSetup("A", {.name = "A", .inRoot = Element("Opxtav:isBrevo", "true")}); }

    /// What jxrlib's own decoder makes of a JPEG XR image, read back from the TIFF file that it writes.
    Matrix DecodedByJxrlib(const std::string& jxr) const
    {
        WriteFile(folder / "face.jxr", jxr);
        Process decoder({.arguments = {"JxrDecApp", "-i", "face.jxr", "-o", "face.tif"}, .folder = folder.Path()});
        EXPECT_EQ(decoder.Wait(), 0);
        const std::string tiff = ReadFile(folder / "face.tif");
        ImageIO::Reader reader;
        Matrix image;
        Must(reader.Open(Array::CopyOf(reinterpret_cast<const uint8_t*>(tiff.data()), tiff.size())));
        Must(reader.Read({}, image));
        return image;
    }

    bool ReachedTheMarkups() const { return printed.find("Writng Markups\n") != std::string::npos; }

    const SampleScan scan{.faceSize = 16};
};

} // namespace Testing::CreationLayers
