#include "Jxr/Helper/Filter.h"

#include <seccomp.h>
#include <sys/mman.h>

#include <cerrno>
#include <memory>

namespace Tav::ImageIO::JxrHelper {

namespace {

struct FilterRelease
{
    void operator()(void* filter) const { seccomp_release(filter); }
};

/// Memory may be mapped only when it is anonymous and not executable. The descriptor is compared in its low 32 bits,
/// which is all that the kernel looks at.
bool AllowMemory(scmp_filter_ctx filter)
{
    const scmp_datum_t noFile = 0xFFFFFFFF;
    return seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 2, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0),
                            SCMP_A4(SCMP_CMP_MASKED_EQ, noFile, noFile)) == 0 &&
           seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) ==
               0;
}

} // namespace

bool RestrictToDecoding(int answer)
{
    const std::unique_ptr<void, FilterRelease> filter(seccomp_init(SCMP_ACT_KILL_PROCESS));
    if (!filter || seccomp_attr_set(filter.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) != 0 ||
        !AllowMemory(filter.get()))
        return false;

    for (const int call :
         {SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise), SCMP_SYS(exit), SCMP_SYS(exit_group)})
        if (seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 0) != 0)
            return false;

    // jxrlib and the C library may print a complaint; that must not end a decode that would have succeeded.
    const auto answerDescriptor = static_cast<scmp_datum_t>(answer);
    return seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, answerDescriptor)) ==
               0 &&
           seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(EBADF), SCMP_SYS(write), 1,
                            SCMP_A0(SCMP_CMP_NE, answerDescriptor)) == 0 &&
           seccomp_load(filter.get()) == 0;
}

} // namespace Tav::ImageIO::JxrHelper
