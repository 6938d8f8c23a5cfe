#pragma once

#include <csignal>
#include <sys/resource.h>

namespace Testing {

/// While it lives, this process may use no more than `limit` of a resource such as RLIMIT_NOFILE.
class ProcessLimit
{
public:
    ProcessLimit(int resource, rlim_t limit) : m_resource(resource)
    {
        getrlimit(resource, &m_original);
        const rlimit lowered{limit, m_original.rlim_max};
        setrlimit(resource, &lowered);
    }

    ~ProcessLimit() { setrlimit(m_resource, &m_original); }

private:
    int m_resource;
    rlimit m_original{};
};

/// While it lives, no file of this process can grow beyond a size: as on a disk that fills up.
class FileSizeLimit : ProcessLimit
{
public:
    explicit FileSizeLimit(rlim_t size) : ProcessLimit(RLIMIT_FSIZE, size) { std::signal(SIGXFSZ, SIG_IGN); }
};

} // namespace Testing
