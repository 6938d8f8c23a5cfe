#include "CoreUtils/ThreadLocals.h"

#include <link.h>

#include <array>
#include <cstddef>

// The loader's entry that compiled code calls on a thread's first touch of a library's thread-local data, with the
// argument that the x86-64 and AArch64 ABIs define. Nothing else makes the loader allocate a copy on demand.
extern "C" void* __tls_get_addr(void* index);

namespace Tav {

namespace {

struct TlsIndex
{
    unsigned long module;
    unsigned long offset;
};

struct Missing
{
    std::array<size_t, 512> modules;
    size_t count = 0;
};

/// Notes the libraries whose thread-local data this thread has no copy of yet, as many as fit.
int NoteMissing(dl_phdr_info* library, size_t, void* missing)
{
    auto& found = *static_cast<Missing*>(missing);
    if (library->dlpi_tls_modid != 0 && library->dlpi_tls_data == nullptr && found.count < found.modules.size())
        found.modules[found.count++] = library->dlpi_tls_modid;
    return 0;
}

} // namespace

void TakeThreadLocals()
{
    // The copies are made after the walk, as making one may take a lock of the loader that the walk holds.
    Missing missing;
    dl_iterate_phdr(NoteMissing, &missing);
    for (size_t at = 0; at < missing.count; ++at)
    {
        TlsIndex index{missing.modules[at], 0};
        __tls_get_addr(&index);
    }
}

} // namespace Tav
