#pragma once

#include "Support/Files.h"

#include <string>

namespace Testing {

/// Diverts the process's standard output until `Take` is called or the object goes.
class CapturedOutput
{
public:
    CapturedOutput();
    ~CapturedOutput();

    /// Ends the capture and gives what was printed.
    std::string Take();

private:
    void Restore();

    TempFolder m_folder;
    int m_original = -1;
};

} // namespace Testing
