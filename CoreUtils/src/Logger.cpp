#include "CoreUtils/Logger.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/null_sink.h>

namespace Tav {

spdlog::logger* GetLogger()
{
    // Never destroyed: a job may still be logging when the host exits.
    static auto* const logger = [] {
        auto* made = new spdlog::logger("logger", std::make_shared<spdlog::sinks::null_sink_st>());
        made->set_formatter(std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::local, "\r\n"));
        return made;
    }();
    return logger;
}

} // namespace Tav
