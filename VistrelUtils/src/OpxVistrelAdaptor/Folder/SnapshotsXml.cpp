#include "OpxVistrelAdaptor/Folder/SnapshotsXml.h"

#include <ProjectHierarchy/Markups/Markup.h>

#include <algorithm>
#include <span>

namespace Tav::OpxVistrel {
namespace {

/// Texts by their number.
using Texts = std::span<const char* const>;

constexpr const char* KindTexts[] = {"none", "elipse",   "rectangle",   "line",
                                     "text", "distance", "temperature", "position"};
constexpr const char* TemperatureUnitTexts[] = {"C", "F", "K"};
constexpr const char* LengthUnitTexts[] = {"m", "cm", "mm", "ft", "in", "yd", "ft (US Survey)"};

Texts UnitTexts(int32_t shapeType)
{
    return shapeType == ProjHier::Markups::ShapeType::Temperature ? Texts(TemperatureUnitTexts)
                                                                  : Texts(LengthUnitTexts);
}

const char* TextOf(Texts texts, int32_t number)
{
    return number >= 0 && number < std::ssize(texts) ? texts[number] : "unknown";
}

uint8_t NumberOf(Texts texts, std::string_view text)
{
    const auto found = std::find(texts.begin(), texts.end(), text);
    return found == texts.end() ? 0 : static_cast<uint8_t>(found - texts.begin());
}

} // namespace

const char* MarkupKindToText(int32_t shapeType)
{
    return TextOf(KindTexts, shapeType);
}

int32_t MarkupKindFromText(std::string_view text)
{
    return NumberOf(KindTexts, text);
}

const char* DistanceUnitToText(uint8_t unit, int32_t shapeType)
{
    return TextOf(UnitTexts(shapeType), unit);
}

uint8_t DistanceUnitFromText(std::string_view text, int32_t shapeType)
{
    return NumberOf(UnitTexts(shapeType), text);
}

} // namespace Tav::OpxVistrel
