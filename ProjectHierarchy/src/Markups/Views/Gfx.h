#pragma once

#include "ProjectHierarchy/Markups/Snapshot.h"

/// What the views need of a host that draws. The system itself draws nothing, and makes do with stubs.
namespace Tav::ProjHier::Markups::Gfx {

/// Colours are ARGB, and one without opacity is not drawn.
constexpr bool IsVisible(uint32_t color)
{
    return (color >> 24) != 0;
}

inline constexpr uint32_t Solid = 0xFFFFFFFF;
inline constexpr uint32_t Dashed = 0x33333333;

class VertexList
{
public:
    virtual ~VertexList() = default;
    virtual void SetVertices(uint64_t count, const Pnt2Flt* points) = 0;
};

class TextObject
{
public:
    virtual ~TextObject() = default;
    virtual const char* GetText() const = 0;
    virtual const char* GetFontFamily() const = 0;
    virtual uint8_t GetFontSize() const = 0;
    virtual Status SetText(const char* text) = 0;
    virtual Status SetFontFamily(const char* family) = 0;
    virtual Status SetFontSize(uint8_t size) = 0;
    virtual Status GetExtents(Pnt2Flt& min, Pnt2Flt& max) const = 0;
};

class ChangedSignal;

/// Looks into the scan behind one snapshot.
class MeasurementProbe
{
public:
    virtual ~MeasurementProbe() = default;
    virtual bool ProbeQuery() = 0;
    virtual void ProbeCommand() = 0;

    /// The project point seen at a screen point. With `hasValue`, `value` has the bits of its temperature, a double.
    virtual Status PerformPick(const Pnt2Flt& screenPoint, bool& picked, Pnt3Dbl& point, bool& hasValue,
                               uint64_t& value) = 0;

    /// From project coordinates to those that labels show.
    virtual void TransformPoint(const Pnt3Dbl& in, Pnt3Dbl& out) = 0;

    /// Fires when the probe's view changes, on the thread that is using the snapshot.
    virtual ChangedSignal& GetChangedSignal() = 0;
};

/// A drawing target. Vertices are relative to `position`; lists and texts are lent for the call only.
class Canvas
{
public:
    virtual ~Canvas() = default;
    virtual void FillPolygon(const Pnt2Flt& position, VertexList* vertices, uint32_t color) = 0;
    virtual void StrokePolyline(const Pnt2Flt& position, VertexList* vertices, uint32_t color, int32_t width,
                                uint32_t pattern) = 0;
    virtual void DrawPoints(const Pnt2Flt& position, VertexList* vertices, uint32_t color, int32_t size) = 0;
    virtual void DrawText(const Pnt2Flt& position, TextObject* text, uint32_t color) = 0;
};

/// The hooks that make the graphics objects. They start out making stubs; replace them only while no markup is in use.
struct Factories
{
    std::unique_ptr<VertexList> (*makeVertexList)();
    std::unique_ptr<TextObject> (*makeTextObject)();

    /// May be null, or give null. The snapshot owns the probe, so a probe that kept the handle would never be freed.
    std::unique_ptr<MeasurementProbe> (*makeProbe)(const Snapshot& snapshot, Snapshot::Impl* impl);
};

Factories& GetFactories();

} // namespace Tav::ProjHier::Markups::Gfx
