#pragma once

#include "ImageIO/Options.h"

#include <optional>
#include <string>

namespace Tav::ImageIO {

/// The format of a single image: what its metadata names, else what the options name.
inline std::string GetImageTypeForEncoding(const PropertyContainer& options, const Matrix& image)
{
    const PropertyContainer& source = image.GetMetadata().Has(Option::ImageType) ? image.GetMetadata() : options;
    return source.GetOr<std::string>(Option::ImageType);
}

struct Rectangle
{
    int32_t x, y, width, height;
};

/// The crop that the options ask for, if it ends at or before the given column and row.
inline std::optional<Rectangle> GetSubFrame(const PropertyContainer& options, int64_t right, int64_t bottom)
{
    const auto [x, y, width, height] = options.GetOr<std::array<int32_t, 4>>(Option::SubFrame);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || int64_t{x} + width > right || int64_t{y} + height > bottom)
        return std::nullopt;
    return Rectangle{x, y, width, height};
}

/// Sets an entry whatever type it had before. A plain `Set` would convert to that type, or fail.
template <class T>
void Replace(PropertyContainer& tree, const char* name, const T& value)
{
    tree.Remove(name);
    tree.Set(name, value);
}

} // namespace Tav::ImageIO
