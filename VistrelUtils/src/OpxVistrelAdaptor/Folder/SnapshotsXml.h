#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Tav::OpxVistrel {

/// The elements of SnapShots.xml. That of a markup is named after its kind.
namespace SnapshotsXml {
inline constexpr const char* Root = "views";
inline constexpr const char* Snapshot = "SnapShot";
inline constexpr const char* Name = "name";
inline constexpr const char* FieldOfView = "fieldOfView";
inline constexpr const char* Layer = "layer";
inline constexpr const char* ViewVector = "viewVector";
inline constexpr const char* Marks = "marks";
inline constexpr const char* Type = "type";
inline constexpr const char* Created = "created";
inline constexpr const char* Modified = "modified";
inline constexpr const char* PenColor = "penColor";
inline constexpr const char* FillColor = "fillColor";
inline constexpr const char* Font = "font";
inline constexpr const char* FontSize = "fontSize";
inline constexpr const char* LineWidth = "lineWidth";
inline constexpr const char* LineEndings = "lineEndings";
inline constexpr const char* Label = "label";
inline constexpr const char* UnitsOfMeasure = "unitsOfMeasure";
inline constexpr const char* ShapePoints = "ShapePoints";
inline constexpr const char* MeasurePoints = "MeasurePoints";
inline constexpr const char* Point = "Point";
inline constexpr std::array<const char*, 3> Axes{"x", "y", "z"};
} // namespace SnapshotsXml

/// "unknown" for a number that is no shape type.
const char* MarkupKindToText(int32_t shapeType);

/// 0, which is no markup, for an unknown text.
int32_t MarkupKindFromText(std::string_view text);

/// A unit of temperature for a temperature markup, and of length for any other; "unknown" when there is none.
const char* DistanceUnitToText(uint8_t unit, int32_t shapeType);

/// 0, Celsius or metres, for a text that is no unit of that kind of markup.
uint8_t DistanceUnitFromText(std::string_view text, int32_t shapeType);

} // namespace Tav::OpxVistrel
