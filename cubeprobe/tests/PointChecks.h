/*
 * Prints points in failed checks and matches them by straight-line distance, the tolerance
 * included; NaN coordinates do not match.
 */
#pragma once

#include <CoreUtils/Pnt3Dbl.h>

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>

inline void PrintTo(const Pnt3Dbl& point, std::ostream* out)
{
    *out << '(' << point.x << ", " << point.y << ", " << point.z << ')';
}

MATCHER_P2(IsNear, expected, tolerance, "")
{
    return std::hypot(arg.x - expected.x, arg.y - expected.y, arg.z - expected.z) <= tolerance;
}
