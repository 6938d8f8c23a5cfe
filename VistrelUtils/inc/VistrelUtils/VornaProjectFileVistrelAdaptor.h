#pragma once

#include <CoreUtils/ProgressReporter.h>
#include <CoreUtils/Status.h>

#include <memory>

namespace Tav::OpxVistrel {

/// Converts between one project file and one viewer folder. One object serves one job, on one thread; any number of
/// jobs may run at once. All paths are UTF-8. Besides failing with a status, the conversions throw on errors of the
/// file system and on input of the wrong shape.
class VornaProjectFileVistrelAdaptor
{
public:
    /// Both paths are copied. Null counts as empty.
    VornaProjectFileVistrelAdaptor(const char* projectFilePath, const char* vistrelFolder);
    ~VornaProjectFileVistrelAdaptor();
    VornaProjectFileVistrelAdaptor(const VornaProjectFileVistrelAdaptor&) = delete;
    VornaProjectFileVistrelAdaptor& operator=(const VornaProjectFileVistrelAdaptor&) = delete;

    /// Extracts the project file into the viewer folder, which must be empty or missing. What was written before a
    /// failure stays.
    Status ExtractVistrelData();
    Status ExtractVistrelData(const char* password);

    /// Packs `vistrelFolder` into a new project file. Without `projectFilePath` the file is named after the project;
    /// without `temporaryFolder` the scratch files go to "temp" inside `outputFolder`.
    Status CreateOpxFileFromVistrelFolder(const char* vistrelFolder, const char* outputFolder,
                                          const char* projectFilePath, const char* temporaryFolder);
    Status CreateOpxFileFromVistrelFolder(const char* vistrelFolder, const char* outputFolder,
                                          const char* projectFilePath, const char* temporaryFolder,
                                          ProgressReporter& progress);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Tav::OpxVistrel
