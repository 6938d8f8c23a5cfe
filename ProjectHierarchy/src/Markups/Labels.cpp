/*
 * Turns stored metres and degrees Celsius into label text with three decimals in a chosen unit,
 * and shown temperatures back into Celsius. The unit code is an index into a table.
 */
#include "Markups/Labels.h"

#include "ProjectHierarchy/Markups/MarkupKinds.h"

namespace Tav::ProjHier::Markups {
namespace {

struct Unit
{
    const char* name;
    double factor;
    double offset = 0;

    // Adding an offset of 0 would turn -0.0 into 0.0, so units without an offset only multiply.
    double Show(double stored) const { return offset == 0 ? stored * factor : stored * factor + offset; }
};

// In the order of their codes.
constexpr Unit LengthUnits[] = {{"m", 1},
                                {"cm", 100},
                                {"mm", 1000},
                                {"ft", 3.280839895013123},
                                {"in", 39.370078740157474},
                                {"yds", 1.0936132983377076},
                                {"ft (US)", 3.2808333333464565}};
// The factor applies before the offset: 100 C becomes 100 * 1.8 + 32 = 212 F.
constexpr Unit TemperatureUnits[] = {{"C", 1}, {"F", 1.8, 32}, {"K", 1, 273.15}};

// Entry 0 has to stay the unit of the stored values, with factor 1, because codes past the table
// fall back to it.
template <size_t Count>
const Unit& Find(const Unit (&units)[Count], uint8_t code)
{
    return units[code < Count ? code : 0];
}

/// Three of the largest doubles fit.
constexpr uint64_t LongestLabel = 1024;

} // namespace

String MakeDistanceLabel(double metres, uint8_t lengthUnit)
{
    const Unit& unit = Find(LengthUnits, lengthUnit);
    return String().Format(LongestLabel, "Distance: %.3f %s", unit.Show(metres), unit.name);
}

String MakePositionLabel(const Pnt3Dbl& metres, uint8_t lengthUnit)
{
    const Unit& unit = Find(LengthUnits, lengthUnit);
    return String().Format(LongestLabel, "[%.3f, %.3f, %.3f] %s", unit.Show(metres.x), unit.Show(metres.y),
                           unit.Show(metres.z), unit.name);
}

String MakeTemperatureLabel(double celsius, uint8_t temperatureUnit)
{
    const Unit& unit = Find(TemperatureUnits, temperatureUnit);
    return String().Format(LongestLabel, "%.3f (%s)", unit.Show(celsius), unit.name);
}

// Undoes Show in reverse order, offset first: (212 - 32) / 1.8 = 100.
double MarkupTemperature::ToCelsius(double shown, uint8_t temperatureUnit)
{
    const Unit& unit = Find(TemperatureUnits, temperatureUnit);
    return (shown - unit.offset) / unit.factor;
}

} // namespace Tav::ProjHier::Markups
