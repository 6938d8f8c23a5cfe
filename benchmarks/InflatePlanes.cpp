// inflate-planes FILE...: the floor of loading a scan. Reads and inflates the planes of point files that have header
// layout A, and does nothing else.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    constexpr long FirstPlaneField = 44;
    std::vector<std::unique_ptr<Bytef[]>> planes;
    for (int i = 1; i < argc; ++i)
    {
        struct
        {
            uint32_t offset, uncompressedSize, compressedSize;
        } locations[3];
        std::FILE* file = std::fopen(argv[i], "rb");
        if (!file || std::fseek(file, FirstPlaneField, SEEK_SET) || !std::fread(locations, sizeof locations, 1, file))
            return 1;

        for (const auto& location : locations)
        {
            const auto stream = std::make_unique_for_overwrite<Bytef[]>(location.compressedSize);
            uLongf size = location.uncompressedSize;
            planes.push_back(std::make_unique_for_overwrite<Bytef[]>(size));
            if (std::fseek(file, location.offset, SEEK_SET) ||
                !std::fread(stream.get(), location.compressedSize, 1, file) ||
                uncompress(planes.back().get(), &size, stream.get(), location.compressedSize) != Z_OK)
                return 1;
        }
        std::fclose(file);
    }
    return 0;
}
