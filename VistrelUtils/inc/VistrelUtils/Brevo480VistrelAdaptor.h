#pragma once

#include <CoreUtils/Status.h>

#include <memory>

namespace Tav::Brevo480Vistrel {

/// Converts a Brevo480 field package into a viewer folder. One object serves one job, on one thread; any number of
/// jobs may run at once.
class Brevo480VistrelAdaptor
{
public:
    /// Both paths are UTF-8 and are copied. Neither may be null.
    Brevo480VistrelAdaptor(const char* sourceFolder, const char* targetFolder);
    ~Brevo480VistrelAdaptor();
    Brevo480VistrelAdaptor(const Brevo480VistrelAdaptor&) = delete;
    Brevo480VistrelAdaptor& operator=(const Brevo480VistrelAdaptor&) = delete;

    /// Runs the conversion. The target folder must be empty or missing, and its parent must exist; what was written
    /// before a failure stays. Besides failing with a status, it throws on errors of the file system and on
    /// metadata of the wrong shape.
    Status ExtractVistrelData();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Tav::Brevo480Vistrel
