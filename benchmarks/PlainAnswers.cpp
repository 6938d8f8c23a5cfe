// plain-answers SCAN FILE...: the floor of answering requests. Loads the six point files of the scan called SCAN
// (header layout A, in the order of the faces), then answers each line of standard input as cubeprobe does, in one
// plain loop: the same C parsers, the same look-up and formatting of the point, replies written 64 KiB at a time and
// whenever the input runs dry.
// It keeps no cache of scans, prints nothing about the load, answers a request for another scan as not loaded, and
// reads every line to the input's end, which must be a line feed.

#include <zlib.h>

#include <poll.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t BlockSize = 64 * 1024;
constexpr size_t Padding = 8;

struct Face
{
    int size = 0, rangeBits = 0, deltaBits = 0;
    double minRange = 0, rangeSpan = 0;
    std::vector<double> centres, widths;
    std::array<std::vector<unsigned char>, 3> planes; // range, horizontal, vertical

    unsigned Code(int plane, int p, int bits) const
    {
        const size_t start = size_t(p) * bits;
        uint64_t window = 0;
        for (size_t i = 0; i < 8; ++i)
            window = window << 8 | planes[plane][start / 8 + i];
        return static_cast<unsigned>(window << (start % 8) >> (64 - bits));
    }

    double Angle(int plane, int index, int p) const
    {
        const int code = static_cast<int>(Code(plane, p, deltaBits)) - (1 << (deltaBits - 1));
        return centres[index] + code * widths[index] / ((1u << deltaBits) - 2);
    }
};

template <typename T>
T At(const unsigned char* header, int offset)
{
    T value;
    std::memcpy(&value, header + offset, sizeof value);
    return value;
}

bool Load(const char* path, Face& face)
{
    std::FILE* file = std::fopen(path, "rb");
    unsigned char header[84];
    if (!file || !std::fread(header, sizeof header, 1, file))
        return false;
    face.size = At<int32_t>(header, 12);
    face.rangeBits = At<int32_t>(header, 16);
    face.deltaBits = At<int32_t>(header, 20);
    face.minRange = At<double>(header, 24);
    face.rangeSpan = At<double>(header, 32) - face.minRange;
    for (int plane = 0; plane < 3; ++plane)
    {
        const int offset = At<int32_t>(header, 44 + 12 * plane), inflated = At<int32_t>(header, 48 + 12 * plane),
                  compressed = At<int32_t>(header, 52 + 12 * plane);
        std::vector<unsigned char> stream(compressed);
        face.planes[plane].assign(inflated + Padding, 0);
        uLongf size = inflated;
        if (std::fseek(file, offset, SEEK_SET) || !std::fread(stream.data(), compressed, 1, file) ||
            uncompress(face.planes[plane].data(), &size, stream.data(), compressed) != Z_OK)
            return false;
    }
    std::fclose(file);

    const double half = face.size / 2.0;
    for (int i = 0; i < face.size; ++i)
    {
        const double offset = i - (half - 0.5), distance = std::abs(offset);
        face.centres.push_back(std::atan(offset / half));
        face.widths.push_back(2 * (std::atan(distance / half) - std::atan((distance - 0.5) / half)));
    }
    return true;
}

/// Where the camera frame's a, b and c go in a scan whose z is up: the component and its sign.
constexpr int Axes[6][3] = {{2, -3, -1}, {1, -3, 2}, {-2, -3, 1}, {-1, -3, -2}, {1, 2, 3}, {1, -2, -3}};

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// Appends the reply to `line`, which ends with a null character in place of its line feed.
void Answer(const std::vector<Face>& faces, std::string_view scan, char* line, std::string& replies)
{
    std::string_view items[6];
    char* position = line;
    for (std::string_view& item : items)
    {
        while (IsSpace(*position))
            ++position;
        const char* start = position;
        while (*position != '\0' && !IsSpace(*position))
            ++position;
        if (start == position)
        {
            replies += " ERR face_invalid\n";
            return;
        }
        item = {start, position};
    }

    const long face = std::strtol(items[2].data(), nullptr, 10);
    const float u = std::strtof(items[3].data(), nullptr), v = std::strtof(items[4].data(), nullptr);
    std::strtol(items[5].data(), nullptr, 10);
    replies += items[0];
    if (face < 0 || face > 5)
        replies += " ERR face_invalid\n";
    else if (u < 0 || u > 1 || v < 0 || v > 1)
        replies += " ERR uv_coordinate_out_of_range\n";
    else if (items[1] != scan)
        replies += " ERR vistrel_could_not_load_3D_data_files\n";
    else
    {
        const Face& f = faces[face];
        const int column = static_cast<int>(u * f.size), row = static_cast<int>(v * f.size);
        const int p = column + f.size * row;
        const unsigned code = column < f.size && row < f.size ? f.Code(0, p, f.rangeBits) : 0;
        if (code == 0)
        {
            replies += " ERR vistrel_could_not_find_a_point_at_the_given_location\n";
            return;
        }
        const double range = f.minRange + (code - 1) * f.rangeSpan / ((1u << f.rangeBits) - 2);
        const double a = std::tan(f.Angle(1, column, p)), b = std::tan(f.Angle(2, row, p));
        const double depth = range / std::sqrt((a * a + 1) + b * b);
        const double camera[3] = {a * depth, b * depth, depth};
        double world[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            const int to = Axes[face][axis];
            world[std::abs(to) - 1] = to < 0 ? -camera[axis] : camera[axis];
        }
        replies += " OK";
        for (const double coordinate : world)
        {
            char text[32] = " ";
            replies.append(text,
                           std::to_chars(text + 1, std::end(text), coordinate, std::chars_format::general, 6).ptr);
        }
        replies += '\n';
    }
}

/// Writes out the replies that wait, and forgets them.
bool WriteOut(std::string& replies)
{
    const bool written = write(STDOUT_FILENO, replies.data(), replies.size()) == std::ssize(replies);
    replies.clear();
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 8)
        return 2;
    std::vector<Face> faces(6);
    for (int face = 0; face < 6; ++face)
        if (!Load(argv[2 + face], faces[face]))
            return 1;

    std::vector<char> input(BlockSize + 1);
    std::string replies;
    size_t kept = 0;
    for (;;)
    {
        // As cubeprobe does, the replies go out before a read that would wait, so that a pipe that runs dry costs
        // both programs the same writes.
        pollfd ready = {.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
        if (poll(&ready, 1, 0) != 1 && !WriteOut(replies))
            return 1;
        const ssize_t count = read(STDIN_FILENO, input.data() + kept, BlockSize - kept);
        if (count < 0)
            return 1;
        const size_t end = kept + count;
        input[end] = '\0';
        size_t begin = 0;
        for (char* feed; (feed = static_cast<char*>(std::memchr(&input[begin], '\n', end - begin)));
             begin = feed + 1 - input.data())
        {
            *feed = '\0';
            Answer(faces, argv[1], &input[begin], replies);
            if (replies.size() >= BlockSize && !WriteOut(replies))
                return 1;
        }
        kept = end - begin;
        std::memmove(input.data(), &input[begin], kept);
        if (count == 0)
            break;
    }
    return WriteOut(replies) ? 0 : 1;
}
