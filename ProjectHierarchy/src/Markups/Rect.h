/*
 * Does the rectangle arithmetic for bounds, overlap and mapping points between rectangles.
 * Emptiness is encoded as a minimum above the maximum, which lets bounds grow from nothing without
 * a separate flag.
 */
#pragma once

#include "ProjectHierarchy/Markups/Pnt2Flt.h"

#include <algorithm>
#include <limits>
#include <span>

namespace Tav::ProjHier::Markups {

/// An axis-aligned rectangle that includes its edges. A new one is empty, and growing it by a point gives that point.
struct Rect
{
    // Starting from the opposite extremes makes an empty rectangle neutral in `Unite`: the other
    // operand wins every comparison.
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();

    static Rect Empty() { return {}; }
    static Rect FromPoint(const Pnt2Flt& p) { return {p.x, p.y, p.x, p.y}; }

    static Rect FromPoints(const Pnt2Flt& a, const Pnt2Flt& b)
    {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    static Rect FromCentre(const Pnt2Flt& centre, const Pnt2Flt& size)
    {
        // `FromPoints` sorts the corners, so a negative size works too. Centre (5, 5) and size (4,
        // 2) give (3, 4) to (7, 6).
        return FromPoints(centre + size * 0.5f, centre - size * 0.5f);
    }

    static Rect Bounding(std::span<const Pnt2Flt> points)
    {
        Rect bounds;
        for (const Pnt2Flt& point : points)
            bounds.Grow(point);
        return bounds;
    }

    bool operator==(const Rect&) const = default;

    void Unite(const Rect& r)
    {
        *this = {std::min(minX, r.minX), std::min(minY, r.minY), std::max(maxX, r.maxX), std::max(maxY, r.maxY)};
    }

    void Grow(const Pnt2Flt& p) { Unite(FromPoint(p)); }
    // A negative amount shrinks and may leave nothing: 0 to 4 inflated by -3 becomes 3 to 1, which
    // is empty.
    void Inflate(float e) { *this = {minX - e, minY - e, maxX + e, maxY + e}; }
    void Translate(const Pnt2Flt& d) { *this = Translated(d); }
    Rect Translated(const Pnt2Flt& d) const { return {minX + d.x, minY + d.y, maxX + d.x, maxY + d.y}; }

    Pnt2Flt Min() const { return {minX, minY}; }
    Pnt2Flt Max() const { return {maxX, maxY}; }
    Pnt2Flt Centre() const { return (Min() + Max()) * 0.5f; }
    // Means something only if the rectangle is not empty; the extremes of a new one overflow here.
    Pnt2Flt Size() const { return Max() - Min(); }

    /// Round the rectangle from its minimum, first along x.
    Pnt2Flt Corner(size_t index) const
    {
        const Pnt2Flt corners[] = {Min(), {maxX, minY}, Max(), {minX, maxY}};
        // The index wraps, so corner 4 is corner 0 again and side `i` runs from corner `i` to `i +
        // 1`.
        return corners[index % 4];
    }

    // The comparison is strict, so a single point or a line is not empty.
    bool IsEmpty() const { return minX > maxX || minY > maxY; }
    bool IsPoint() const { return Min() == Max(); }
    bool Contains(const Pnt2Flt& p) const { return minX <= p.x && p.x <= maxX && minY <= p.y && p.y <= maxY; }

    bool Overlaps(const Rect& r) const
    {
        // Tests the intersection, so touching counts: 0 to 2 and 2 to 5 share the edge at 2.
        return !Rect{std::max(minX, r.minX), std::max(minY, r.minY), std::min(maxX, r.maxX), std::min(maxY, r.maxY)}
                    .IsEmpty();
    }

    /// How far across the rectangle a point lies; 0 on an axis without extent.
    Pnt2Flt ToFractions(const Pnt2Flt& p) const
    {
        // Points outside are not clamped: across 10 to 20, 25 gives 1.5. The zero case avoids
        // dividing by no extent.
        return {maxX == minX ? 0 : (p.x - minX) / (maxX - minX), maxY == minY ? 0 : (p.y - minY) / (maxY - minY)};
    }

    // Undoes `ToFractions`: 1.5 across 10 to 20 gives 25. An axis without extent gives its minimum
    // for any finite fraction.
    Pnt2Flt FromFractions(float u, float v) const { return {(maxX - minX) * u + minX, (maxY - minY) * v + minY}; }
};

} // namespace Tav::ProjHier::Markups
