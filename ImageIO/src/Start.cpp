#include "ImageIO/Start.h"

#include "Jxr/JxrMemory.h"
#include "OpenCV/OpenCvAux.h"

#include <opencv2/imgcodecs.hpp>

namespace Tav::ImageIO {

void StartCodecs()
{
    OpenCvAux::KeepToCallingThread();
    // Any question about the codecs makes OpenCV's list of them.
    static_cast<void>(cv::haveImageWriter(".png"));
    // Before any job: a job whose guard would be set up under a lack of memory would fail.
    static_cast<void>(GuardJxrAllocations());
}

} // namespace Tav::ImageIO
