#pragma once

namespace Tav::ProjHier::Markups {

/// A point, an offset or a size in a plane.
struct Pnt2Flt
{
    float x = 0;
    float y = 0;

    bool operator==(const Pnt2Flt&) const = default;

    Pnt2Flt operator-() const { return {-x, -y}; }
    Pnt2Flt operator+(const Pnt2Flt& other) const { return {x + other.x, y + other.y}; }
    Pnt2Flt operator-(const Pnt2Flt& other) const { return {x - other.x, y - other.y}; }
    Pnt2Flt operator*(float factor) const { return {x * factor, y * factor}; }
};

} // namespace Tav::ProjHier::Markups
