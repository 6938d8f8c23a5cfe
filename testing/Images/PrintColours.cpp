#include "Images/Pictures.h"
#include "Support/Files.h"

#include <ImageIO/Reader.h>

#include <cstdio>

namespace {

constexpr uint64_t CellsPerSide = 4;

Testing::Colour MeanOfCell(const Tav::Matrix& image, uint64_t cell)
{
    const uint64_t rows = image.GetNumRows() / CellsPerSide, cols = image.GetNumCols() / CellsPerSide;
    Testing::Colour mean{};
    for (uint64_t pixel = 0; pixel < rows * cols; ++pixel)
    {
        const Testing::Colour colour = Testing::ColourAt(image, cell / CellsPerSide * rows + pixel / cols,
                                                         cell % CellsPerSide * cols + pixel % cols);
        for (size_t channel = 0; channel < mean.size(); ++channel)
            mean[channel] += colour[channel] / static_cast<float>(rows * cols);
    }
    return mean;
}

} // namespace

/// For tests in JavaScript, which has no image codecs. Cuts each file's picture into 4 x 4 cells and prints a line of
/// JSON: their mean red, green and blue, row after row, with 1 for white.
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string bytes = Testing::ReadFile(argv[i]);
        Tav::ImageIO::Reader reader;
        Tav::Matrix image;
        if (!reader.Open(Tav::Array::CopyOf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())).IsOk() ||
            !reader.Read({}, image).IsOk())
        {
            std::fprintf(stderr, "%s is no picture.\n", argv[i]);
            return 1;
        }
        for (uint64_t cell = 0; cell < CellsPerSide * CellsPerSide; ++cell)
        {
            const auto [red, green, blue] = MeanOfCell(image, cell);
            std::printf("%c[%f,%f,%f]", cell == 0 ? '[' : ',', red, green, blue);
        }
        std::puts("]");
    }
}
