/*
 * Decodes a setup folder's faces once and keeps them in memory, so that ResizeAndEncode can be
 * timed without any file access. The constructor picks the files by name and calls Decode.
 */
#include "Frame/BareFaces.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace fs = std::filesystem;

namespace Bench {

BareFaces::BareFaces(const fs::path& setupFolder, const std::vector<std::string>& layers)
{
    // Zero makes OpenCV run its loops on the calling thread, for this whole process.
    cv::setNumThreads(0);
    for (const fs::path& file : std::vector<fs::path>(fs::directory_iterator(setupFolder), {}))
    {
        const std::string stem = file.stem();
        for (const std::string& layer : layers)
            if (stem.starts_with(layer + '_') && stem.ends_with('_' + std::to_string(Size)))
                m_faces[file];
    }
    // Three layers need 18 files and four need 24; otherwise this throws, since a floor with fewer
    // faces would do less work.
    CV_Assert(m_faces.size() == 6 * layers.size());
    Decode();
}

void BareFaces::Decode()
{
    for (auto& [file, face] : m_faces)
        face = cv::imread(file, cv::IMREAD_UNCHANGED);
}

void BareFaces::ResizeAndEncode() const
{
    std::vector<uint8_t> bytes;
    cv::Mat copy;
    for (const auto& [file, face] : m_faces)
    {
        const std::string extension = file.extension();
        const auto options = extension == ".hdr" ? std::vector<int>{} : std::vector<int>{cv::IMWRITE_JPEG_QUALITY, 80};
        CV_Assert(cv::imencode(extension, face, bytes, options));
        for (const int size : {Size / 2, Size / 4, Size / 8})
        {
            cv::resize(face, copy, {size, size});
            CV_Assert(cv::imencode(extension, copy, bytes, options));
        }
    }
}

} // namespace Bench
