#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace Tav::OpxVistrel {

/// The face sizes of the levels of detail, ascending. Readers hold `GetLodSizeTableMutex`.
const std::array<int32_t, 4>& GetLodSizeTable();
std::mutex& GetLodSizeTableMutex();

/// Finds the highest level whose size is not above `faceSize`, or else level 0, and gives that level's size.
int32_t GetLodLevelForFaceSize(int32_t& level, int32_t faceSize);

} // namespace Tav::OpxVistrel

namespace Tav::VistrelAdaptorUtils {

/// How many smaller copies of a face the viewer expects.
inline constexpr int32_t SubSampledCount = 3;

int32_t GetMaxLodIndex(int32_t& maxIndex);

/// The face size `steps` levels below `level`. Below the table, each step halves the size.
int32_t GetLodSizeForLevel(int32_t level, int32_t steps);

} // namespace Tav::VistrelAdaptorUtils
