#pragma once

/// A point or a direction.
struct Pnt3Dbl
{
    double x = 0;
    double y = 0;
    double z = 0;

    bool operator==(const Pnt3Dbl&) const = default;
};
