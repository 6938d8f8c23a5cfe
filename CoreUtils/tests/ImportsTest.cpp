#include <CoreUtils/Imports.h>

#include <gmock/gmock.h>

#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace Tav {
namespace {

std::atomic<int> calls = 0;
std::atomic<bool> refusing = false;

/// zlib's malloc from here on: the usual one, unless a test refuses.
void* ZlibMalloc(size_t size)
{
    ++calls;
    if (refusing)
    {
        errno = ENOMEM;
        return nullptr;
    }
    return std::malloc(size);
}

bool IsZlib(std::string_view path)
{
    return path.find("/libz.so") != std::string_view::npos;
}

TEST(Imports, ALibraryCallsTheReplacementWhereItCalledTheFunction)
{
    const Redirection redirections[] = {{"malloc", reinterpret_cast<void*>(ZlibMalloc)}};
    ASSERT_GT(RedirectImports(IsZlib, redirections), 0u);

    z_stream stream{};
    ASSERT_EQ(deflateInit(&stream, Z_BEST_SPEED), Z_OK);
    EXPECT_GT(calls, 0);
    deflateEnd(&stream);

    refusing = true;
    z_stream refused{};
    EXPECT_EQ(deflateInit(&refused, Z_BEST_SPEED), Z_MEM_ERROR);
    refusing = false;

    // This program calls the function itself, and is not among the libraries chosen.
    const int before = calls;
    std::free(std::malloc(16));
    EXPECT_EQ(calls, before);

    // An import that leads elsewhere already is someone else's, and stays theirs.
    EXPECT_EQ(RedirectImports(IsZlib, redirections), 0u);
}

} // namespace
} // namespace Tav
