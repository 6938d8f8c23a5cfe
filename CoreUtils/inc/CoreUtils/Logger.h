#pragma once

// A module that logs links spdlog privately and includes this header from its sources only.
#include <spdlog/logger.h>

namespace Tav {

/// The process-wide logger, safe on any thread. Its only sink discards the messages.
spdlog::logger* GetLogger();

} // namespace Tav
