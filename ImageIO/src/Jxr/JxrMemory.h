#pragma once

namespace Tav::ImageIO {

/// Sends jxrlib's allocations here, once, before jxrlib's first block: one made before would be freed as one of ours.
/// False when jxrlib's imports cannot be found, and jxrlib must not be used. A host calls it when it loads.
bool GuardJxrAllocations();

/// Runs `work`, which calls jxrlib, so that a failed allocation of jxrlib's cannot crash the process. jxrlib writes
/// into some of its blocks without looking whether it got them; here, an allocation of its that fails leaves `work`
/// at once instead, frees all that jxrlib took during it, counts the failure and gives false.
///
/// `work` is left without unwinding, so nothing that it runs may own anything but what jxrlib allocates: no object
/// with a destructor, no lock, no exception. Guards nest. jxrlib's blocks may not pass from one thread to another.
/// Throws `JobFailure` when jxrlib's allocations cannot be guarded.
bool WithJxrMemory(void (*work)(void*), void* context);

/// The same for a callable object.
template <class Work>
bool WithJxrMemory(Work& work)
{
    return WithJxrMemory([](void* context) { (*static_cast<Work*>(context))(); }, &work);
}

} // namespace Tav::ImageIO
