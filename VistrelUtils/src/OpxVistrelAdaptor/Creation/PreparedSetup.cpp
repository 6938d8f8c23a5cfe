#include "OpxVistrelAdaptor/Creation/PreparedSetup.h"

#include "OpxVistrelAdaptor/Creation/PointResources.h"
#include "OpxVistrelAdaptor/Folder/CubemapMetaXml.h"

#include <CoreUtils/Parallel.h>
#include <CoreUtils/Print.h>

#include <condition_variable>
#include <mutex>

namespace Tav::OpxVistrel {
namespace {

/// The order in which the layers are decoded, one after another so that the pixels of only one are decoded at a
/// time: the HDR layer first, since its faces take longest to encode. The depth follows them.
constexpr std::array<size_t, PackedLayers.size()> DecodingOrder{1, 0, 2, 3, 4};

/// Lets the tasks of a loop decode one after another: each once those before it have decoded, and have begun to
/// encode every face, which would otherwise wait for threads behind the work of the decoding that follows. A task
/// waits only for tasks before its own, which all have started and wait for none after them, so none waits forever.
class DecodingTurns
{
public:
    void WaitForTurn(size_t turn)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_passed == turn; });
    }

    /// Once for each turn, the first time it is called for it.
    void Pass(size_t turn)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_passed != turn)
                return;
            ++m_passed;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_passed = 0;
};

/// False when storing stops at a layer before the depth.
bool ListLayers(const SetupFolder& folder, PreparedSetup& prepared)
{
    for (size_t layer = 0; layer < PackedLayers.size(); ++layer)
    {
        prepared.layers[layer] =
            ListCubemapForLayer(VistrelAdaptorUtils::CubemapLodXml::LayerElement(PackedLayers[layer]), folder);
        if (prepared.layers[layer].thrownListing)
            return false;
    }
    return true;
}

void CheckPointFiles(const SetupFolder& folder, PreparedSetup& prepared)
{
    try
    {
        const PrintDiversion diversion(prepared.checkedPointFiles);
        prepared.hasAllPointFiles = SetupHasAllDatFiles(folder);
        prepared.isPackage = !prepared.hasAllPointFiles &&
                             folder.meta->getChildText(VistrelAdaptorUtils::CubemapMetaXml::IsBrevo) == "true";
    }
    catch (...)
    {
        prepared.thrownChecking = std::current_exception();
    }
}

} // namespace

void PrepareSetup(const SetupFolder& folder, PreparedSetup& prepared)
{
    if (ListLayers(folder, prepared))
        CheckPointFiles(folder, prepared);

    DecodingTurns turns;
    ParallelFor(PackedLayers.size() + 1, [&](size_t turn) {
        turns.WaitForTurn(turn);
        if (turn == PackedLayers.size())
        {
            if (prepared.hasAllPointFiles)
                MakeDepthFromPoints(folder.files, prepared.depth);
            else if (prepared.isPackage)
                MakeDepthFromRanges(folder.files, prepared.depth);
            return;
        }
        const size_t layer = DecodingOrder[turn];
        DecodeCubemapForLayer(PackedLayers[layer], folder.files, prepared.layers[layer]);
        EncodeCubemapForLayer(PackedLayers[layer], prepared.layers[layer], [&] { turns.Pass(turn); });
        turns.Pass(turn); // When there was nothing to encode, or it ended before every face began.
    });
}

} // namespace Tav::OpxVistrel
