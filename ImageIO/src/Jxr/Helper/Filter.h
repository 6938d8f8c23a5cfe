#pragma once

namespace Tav::ImageIO::JxrHelper {

/// Leaves this process no more than decoding needs: memory that is not executable, writing to `answer`, and ending.
/// Any other system call kills the process, except that a write elsewhere fails. False when the filter cannot be
/// installed; once installed, it holds for the rest of the process's life.
bool RestrictToDecoding(int answer);

} // namespace Tav::ImageIO::JxrHelper
