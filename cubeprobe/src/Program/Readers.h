#pragma once

#include "cubeprobe/ImpCubeMapReader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

struct MapReader
{
    std::string name;
    int64_t lastUse = 0;
    std::unique_ptr<ImpCubeMapReader> reader;
};

/// The readers of the scans used last. A scan used in the current second is never evicted, so a burst of different
/// scans takes the cache beyond its capacity.
class Readers
{
public:
    /// Gives the seconds since the epoch.
    using Clock = std::function<int64_t()>;

    /// `scansFolder` ends with a separator. What the cache does is told on `log`, which must outlive it.
    Readers(std::string scansFolder, unsigned capacity, Clock clock, std::ostream& log);

    /// Null when the scan cannot be loaded; otherwise valid until the next call. The file number `n` counts only
    /// when the scan has to be loaded.
    const ImpCubeMapReader* get(const std::string& scan, int n);

private:
    void EvictOldest();

    std::string m_scansFolder;
    unsigned m_capacity;
    Clock m_clock;
    std::ostream& m_log;
    std::map<std::string, MapReader> m_entries;
};
