#include "CoreUtils/Imports.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace Tav {

namespace {

#if defined(__x86_64__)
constexpr uint32_t JumpSlot = R_X86_64_JUMP_SLOT, GlobalData = R_X86_64_GLOB_DAT;
#elif defined(__aarch64__)
constexpr uint32_t JumpSlot = R_AARCH64_JUMP_SLOT, GlobalData = R_AARCH64_GLOB_DAT;
#else
#error "Imports are redirected on x86-64 and AArch64 only."
#endif

/// What one loaded library's dynamic section says about its imports.
struct Imports
{
    uintptr_t base = 0;
    uintptr_t end = 0; ///< of its highest segment
    uintptr_t relroStart = 0, relroEnd = 0;
    const ElfW(Sym) * symbols = nullptr;
    const char* names = nullptr;
    std::span<const ElfW(Rela)> tables[2];
};

/// An import of one of the symbols.
struct Slot
{
    void** address;
    size_t redirection;
    uintptr_t libraryStart, libraryEnd; ///< of the library that imports it
    uintptr_t relroStart, relroEnd;
};

struct Request
{
    bool (*chooses)(std::string_view);
    std::span<const Redirection> redirections;
    std::array<Slot, 4096> found; ///< the module's host has some hundreds; any beyond are left as they are
    size_t count = 0;
};

/// The loader rewrites most addresses of the dynamic section in place; those that it leaves are offsets.
template <class T>
const T* At(const Imports& imports, ElfW(Addr) address)
{
    return reinterpret_cast<const T*>(address < imports.base ? imports.base + address : address);
}

bool Read(const dl_phdr_info& library, Imports& imports)
{
    imports.base = library.dlpi_addr;
    const ElfW(Dyn)* dynamic = nullptr;
    for (ElfW(Half) at = 0; at < library.dlpi_phnum; ++at)
    {
        const ElfW(Phdr)& segment = library.dlpi_phdr[at];
        const uintptr_t start = imports.base + segment.p_vaddr;
        if (segment.p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(start);
        else if (segment.p_type == PT_GNU_RELRO)
            imports.relroStart = start, imports.relroEnd = start + segment.p_memsz;
        else if (segment.p_type == PT_LOAD && start + segment.p_memsz > imports.end)
            imports.end = start + segment.p_memsz;
    }
    if (!dynamic)
        return false;

    const ElfW(Rela)* plt = nullptr;
    const ElfW(Rela)* other = nullptr;
    size_t pltBytes = 0, otherBytes = 0;
    bool rela = true;
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry)
    {
        switch (entry->d_tag)
        {
        case DT_SYMTAB:
            imports.symbols = At<ElfW(Sym)>(imports, entry->d_un.d_ptr);
            break;
        case DT_STRTAB:
            imports.names = At<char>(imports, entry->d_un.d_ptr);
            break;
        case DT_JMPREL:
            plt = At<ElfW(Rela)>(imports, entry->d_un.d_ptr);
            break;
        case DT_PLTRELSZ:
            pltBytes = entry->d_un.d_val;
            break;
        case DT_PLTREL:
            rela = entry->d_un.d_val == DT_RELA;
            break;
        case DT_RELA:
            other = At<ElfW(Rela)>(imports, entry->d_un.d_ptr);
            break;
        case DT_RELASZ:
            otherBytes = entry->d_un.d_val;
            break;
        default:
            break;
        }
    }
    if (!imports.symbols || !imports.names || !rela)
        return false;
    if (plt)
        imports.tables[0] = {plt, pltBytes / sizeof(ElfW(Rela))};
    if (other)
        imports.tables[1] = {other, otherBytes / sizeof(ElfW(Rela))};
    return true;
}

void Note(const Imports& imports, Request& request)
{
    for (const std::span<const ElfW(Rela)> table : imports.tables)
        for (const ElfW(Rela) & relocation : table)
        {
            const auto type = static_cast<uint32_t>(ELF64_R_TYPE(relocation.r_info));
            const ElfW(Sym)& symbol = imports.symbols[ELF64_R_SYM(relocation.r_info)];
            if ((type != JumpSlot && type != GlobalData) || symbol.st_shndx != SHN_UNDEF || symbol.st_name == 0)
                continue;
            const char* const name = imports.names + symbol.st_name;
            for (size_t at = 0; at < request.redirections.size(); ++at)
                if (std::strcmp(name, request.redirections[at].symbol) == 0 && request.count < request.found.size())
                    request.found[request.count++] = {reinterpret_cast<void**>(imports.base + relocation.r_offset),
                                                      at,
                                                      imports.base,
                                                      imports.end,
                                                      imports.relroStart,
                                                      imports.relroEnd};
        }
}

int Visit(dl_phdr_info* library, size_t, void* data)
{
    auto& request = *static_cast<Request*>(data);
    Imports imports;
    if (library->dlpi_name && request.chooses(library->dlpi_name) && Read(*library, imports))
        Note(imports, request);
    return 0;
}

/// Whether `address` is where the library at that address defines `symbol`. The process may see another address
/// first under that name: a program that is not position-independent gives a function its own stub.
bool Defines(void* address, const char* symbol)
{
    Dl_info found{};
    if (dladdr(address, &found) == 0 || !found.dli_fname)
        return false;
    void* const library = dlopen(found.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    const bool defines = dlsym(library, symbol) == address;
    dlclose(library);
    return defines;
}

/// Whether the slot leads to a function of its symbol's name: to what the process sees first under it, to the loader's
/// stub, or to a library's definition. A slot that leads elsewhere was changed by someone else, and is left to them.
bool LeadsToSymbol(const Slot& slot, const char* symbol, void* first)
{
    const auto bound = reinterpret_cast<uintptr_t>(*slot.address);
    // A slot not bound yet leads back into its library, to the loader's stub.
    return *slot.address == first || (bound >= slot.libraryStart && bound < slot.libraryEnd) ||
           Defines(*slot.address, symbol);
}

/// Writes a slot, which lies in read-only pages once the loader has bound everything.
bool Write(const Slot& slot, void* value)
{
    const auto address = reinterpret_cast<uintptr_t>(slot.address);
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // The loader makes read-only the pages from the one where that range starts to the last that it fills.
    const bool protectedSlot = address >= (slot.relroStart & ~(page - 1)) && address < (slot.relroEnd & ~(page - 1));
    void* const first = reinterpret_cast<void*>(address & ~(page - 1));
    const size_t length = address + sizeof(void*) - reinterpret_cast<uintptr_t>(first);
    if (protectedSlot && mprotect(first, length, PROT_READ | PROT_WRITE) != 0)
        return false;
    std::atomic_ref(*slot.address).store(value, std::memory_order_release);
    if (protectedSlot)
        mprotect(first, length, PROT_READ);
    return true;
}

} // namespace

size_t RedirectImports(bool (*chooses)(std::string_view path), std::span<const Redirection> redirections)
{
    // Found first and changed after the walk, which holds a lock of the loader that dladdr takes too.
    const std::unique_ptr<Request> request(new (std::nothrow) Request{chooses, redirections, {}});
    if (!request)
        return 0;
    dl_iterate_phdr(Visit, request.get());
    size_t changed = 0;
    for (const Slot& slot : std::span(request->found).first(request->count))
    {
        const Redirection& redirection = redirections[slot.redirection];
        if (LeadsToSymbol(slot, redirection.symbol, dlsym(RTLD_DEFAULT, redirection.symbol)) &&
            Write(slot, redirection.replacement))
            ++changed;
    }
    return changed;
}

} // namespace Tav
