#pragma once

#include <CoreUtils/Pnt3Dbl.h>
#include <CoreUtils/String.h>

// The labels of the measuring kinds. An unknown unit code shows the value as it is stored.
namespace Tav::ProjHier::Markups {

String MakeDistanceLabel(double metres, uint8_t lengthUnit);
String MakePositionLabel(const Pnt3Dbl& metres, uint8_t lengthUnit);
String MakeTemperatureLabel(double celsius, uint8_t temperatureUnit);

} // namespace Tav::ProjHier::Markups
