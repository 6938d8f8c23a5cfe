/*
 * Points the descriptor of standard output at a file in a temporary folder, and back again from a
 * saved duplicate.
 */
#include "Support/CapturedOutput.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Testing {

CapturedOutput::CapturedOutput()
{
    // Text buffered earlier must go out first, or it would land in the capture.
    std::fflush(stdout);
    m_original = dup(STDOUT_FILENO);
    const int file = creat((m_folder / "stdout").c_str(), 0600);
    dup2(file, STDOUT_FILENO);
    close(file);
}

CapturedOutput::~CapturedOutput()
{
    Restore();
}

std::string CapturedOutput::Take()
{
    Restore();
    return ReadFile(m_folder / "stdout");
}

void CapturedOutput::Restore()
{
    if (m_original < 0)
        return;
    std::fflush(stdout);
    dup2(m_original, STDOUT_FILENO);
    close(m_original);
    m_original = -1;
}

} // namespace Testing
