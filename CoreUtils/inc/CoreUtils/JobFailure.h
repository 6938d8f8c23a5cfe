#pragma once

#include "CoreUtils/Status.h"

namespace Tav {

/// Thrown for a failure that must end the whole job, even inside a step whose failures a conversion passes over as
/// unusable input: a helper program that cannot be started, say. The job's runner reports the status.
///
/// It is no std::exception, so that no handler of those takes it for one of theirs.
struct JobFailure
{
    Status status;
};

} // namespace Tav
