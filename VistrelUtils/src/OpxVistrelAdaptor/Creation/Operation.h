#pragma once

namespace Tav::OpxVistrel {

/// The name under which the creation's driver reports, in whichever file the step lies.
inline constexpr const char* CreationOperation =
    "Tav::OpxVistrel::VornaProjectFileVistrelAdaptor::CreateOpxFileFromVistrelFolder";

} // namespace Tav::OpxVistrel
