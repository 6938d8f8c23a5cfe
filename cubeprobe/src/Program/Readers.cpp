#include "Readers.h"

namespace {

/// Anything else could lead out of the scans folder.
bool IsFolderName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == name.npos && name.find('\0') == name.npos;
}

} // namespace

Readers::Readers(std::string scansFolder, unsigned capacity, Clock clock, std::ostream& log)
    : m_scansFolder(std::move(scansFolder)), m_capacity(capacity), m_clock(std::move(clock)), m_log(log)
{}

const ImpCubeMapReader* Readers::get(const std::string& scan, int n)
{
    const int64_t now = m_clock();
    if (const auto hit = m_entries.find(scan); hit != m_entries.end())
    {
        hit->second.lastUse = now;
        return hit->second.reader.get();
    }
    if (!IsFolderName(scan))
        return nullptr;

    m_log << "reader cache size:" << m_entries.size() << std::endl;
    if (m_entries.size() >= m_capacity)
        EvictOldest();

    const std::string folder = m_scansFolder + scan + "/";
    m_log << "Loading " << folder << std::endl;
    auto reader = std::make_unique<ImpCubeMapReader>(LoadingTexts::Detailed);
    if (!reader->Read(folder, n))
        return nullptr;
    return m_entries.emplace(scan, MapReader{scan, now, std::move(reader)}).first->second.reader.get();
}

void Readers::EvictOldest()
{
    int64_t oldest = m_clock();
    auto candidate = m_entries.end();
    int number = 0;
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry)
    {
        const MapReader& scan = entry->second;
        const bool older = scan.lastUse < oldest;
        m_log << ++number << "- Checking Scan " << scan.name << '(' << scan.lastUse << ") => "
              << (older ? "old candidate " : "not a candidate ") << std::endl;
        if (older)
        {
            candidate = entry;
            oldest = scan.lastUse;
        }
    }
    if (candidate == m_entries.end())
        return;
    m_log << "Deleting oldest Scan: " << candidate->second.name << "... (" << oldest << ')' << std::endl;
    m_entries.erase(candidate);
}
