/*
 * Gives each test a temporary folder of its own and lets it write, read and open files there by
 * bare name. Source writes the bytes and reopens the same file for reading, so one call yields a
 * ready input handle.
 */
#pragma once

#include <InternalUtils/FileDataAccess.h>

#include <Support/Files.h>
#include <Support/Limits.h>
#include <Support/StatusChecks.h>

namespace Testing {

class FolderTest : public testing::Test
{
protected:
    std::string PathOf(const std::string& name) const { return folder / name; }
    std::string Contents(const std::string& name) const { return ReadFile(folder / name); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder / name); }

    Tav::DataAccessHandle Open(const std::string& name, const char* mode) const
    {
        return Tav::InternalUtils::OpenFileDataAccess(PathOf(name), mode);
    }

    Tav::DataAccessHandle Source(const std::string& name, std::string_view bytes) const
    {
        WriteFile(folder / name, bytes);
        return Open(name, "rb");
    }

    TempFolder folder;
};

} // namespace Testing
