#include "ImageIO/Start.h"

#include "OpenCV/OpenCvAux.h"

#include <opencv2/imgcodecs.hpp>

namespace Tav::ImageIO {

void StartCodecs()
{
    OpenCvAux::KeepToCallingThread();
    // Any question about the codecs makes OpenCV's list of them.
    static_cast<void>(cv::haveImageWriter(".png"));
}

} // namespace Tav::ImageIO
