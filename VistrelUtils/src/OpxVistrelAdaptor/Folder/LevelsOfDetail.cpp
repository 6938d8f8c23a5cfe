#include "OpxVistrelAdaptor/Folder/LevelsOfDetail.h"

namespace Tav::OpxVistrel {

const std::array<int32_t, 4>& GetLodSizeTable()
{
    static constexpr std::array<int32_t, 4> Sizes{1024, 2048, 4096, 5120};
    return Sizes;
}

std::mutex& GetLodSizeTableMutex()
{
    static std::mutex mutex;
    return mutex;
}

int32_t GetLodLevelForFaceSize(int32_t& level, int32_t faceSize)
{
    const std::lock_guard lock(GetLodSizeTableMutex());
    const auto& sizes = GetLodSizeTable();
    level = static_cast<int32_t>(sizes.size()) - 1;
    while (level > 0 && sizes[level] > faceSize)
        --level;
    return sizes[level];
}

} // namespace Tav::OpxVistrel

namespace Tav::VistrelAdaptorUtils {

using OpxVistrel::GetLodSizeTable;
using OpxVistrel::GetLodSizeTableMutex;

int32_t GetMaxLodIndex(int32_t& maxIndex)
{
    const std::lock_guard lock(GetLodSizeTableMutex());
    return maxIndex = static_cast<int32_t>(GetLodSizeTable().size()) - 1;
}

int32_t GetLodSizeForLevel(int32_t level, int32_t steps)
{
    const std::lock_guard lock(GetLodSizeTableMutex());
    return level >= steps ? GetLodSizeTable().at(level - steps) : GetLodSizeTable().front() >> (steps - level);
}

} // namespace Tav::VistrelAdaptorUtils
