#pragma once

#include "Frame/Bench.h"

#include <opencv2/core/mat.hpp>

#include <map>

namespace Bench {

/// The full-size faces of a setup folder, and what OpenCV alone needs for them on one thread.
class BareFaces
{
public:
    static constexpr int Size = 2048;

    /// Throws unless the folder has six faces of `Size` for each of the layers, which are prefixes such as "Img".
    BareFaces(const std::filesystem::path& setupFolder, const std::vector<std::string>& layers);

    /// Decodes the files.
    void Decode();

    /// Encodes each face into memory, at its own size and resized to the three smaller ones.
    void ResizeAndEncode() const;

private:
    std::map<std::filesystem::path, cv::Mat> m_faces;
};

} // namespace Bench
