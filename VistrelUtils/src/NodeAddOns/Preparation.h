#pragma once

#include <node_api.h>

namespace Tav::NodeAddOns {

/// Once in the process, readies while there is memory what the first job to need it would make otherwise, perhaps
/// while another job has filled the memory: the XML library, the image codecs, and the threads that jobs run on. Those
/// are the team that pixel work fans out over, and the threads of Node's pool. They take their thread-local data now:
/// glibc would allocate it on a thread's first use, and end the process when that fails.
void PrepareForJobs(napi_env env);

} // namespace Tav::NodeAddOns
