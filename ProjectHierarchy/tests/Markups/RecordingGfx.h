/*
 * Replaces the drawing and probing back end with objects whose results can be worked out by hand.
 * While a RecordingFactories exists, code that asks the Gfx factories gets vertex lists that keep
 * their points, text of a fixed width and a probe that sees a flat wall. RecordingCanvas then
 * turns each draw call into a line of text for a test to compare. It reads the points back out of
 * the vertex lists, so these must have been made by the factories here.
 */
#pragma once

#include "Markups/Rect.h"
#include "Markups/Views/ChangedSignal.h"
#include "Markups/Views/Gfx.h"

#include <CoreUtils/Pnt3Dbl.h>

#include <bit>
#include <cmath>
#include <optional>
#include <sstream>

namespace Tav::ProjHier::Markups {

struct KeptVertices : Gfx::VertexList
{
    // The points are copied, so the caller's array may go away after the call.
    void SetVertices(uint64_t count, const Pnt2Flt* first) override { points.assign(first, first + count); }

    std::vector<Pnt2Flt> points;
};

/// Each character is 10 wide and as high as the font size.
struct MonospacedText : Gfx::TextObject
{
    const char* GetText() const override { return text.c_str(); }
    const char* GetFontFamily() const override { return family.c_str(); }
    uint8_t GetFontSize() const override { return size; }
    Status SetText(const char* value) override { return Keep(text, value); }
    Status SetFontFamily(const char* value) override { return Keep(family, value); }
    Status SetFontSize(uint8_t value) override { return Keep(size, value); }

    Status GetExtents(Pnt2Flt& min, Pnt2Flt& max) const override
    {
        // The box starts at the origin: "Door" at size 12 reaches from (0, 0) to (40, 12). The
        // width counts bytes, so a letter that takes two bytes in UTF-8 is 20 wide.
        min = {};
        return Keep(max, Pnt2Flt{10.0f * static_cast<float>(text.size()), static_cast<float>(size)});
    }

    // Serves the setters and the output of GetExtents alike, and reports success. A C string is
    // copied into the member and must not be null.
    static Status Keep(auto& member, auto value)
    {
        member = value;
        return {};
    }

    std::string text, family;
    uint8_t size = 0;
};

/// Sees a wall at z = 5 with one metre to ten pixels, and the sky above y = 0.
struct WallProbe : Gfx::MeasurementProbe
{
    bool ProbeQuery() override { return false; }
    void ProbeCommand() override {}
    // Tests can change shift to move transformed points along x, as if the scene had moved. Picks
    // are not affected by it.
    void TransformPoint(const Pnt3Dbl& in, Pnt3Dbl& out) override { out = {in.x + shift, in.y, in.z}; }
    Gfx::ChangedSignal& GetChangedSignal() override { return changed; }

    Status PerformPick(const Pnt2Flt& at, bool& picked, Pnt3Dbl& point, bool& hasValue, uint64_t& value) override
    {
        // (25, 40) hits the wall at (2.5, 4, 5). A miss still fills in the point, so callers must
        // go by picked.
        picked = at.y >= 0;
        point = {at.x / 10.0, at.y / 10.0, 5};
        hasValue = temperature.has_value();
        // The temperature travels as the bit pattern of a double, not as a rounded integer, and
        // the receiver has to cast the bits back.
        value = std::bit_cast<uint64_t>(temperature.value_or(0));
        return {};
    }

    double shift = 0;
    std::optional<double> temperature;
    Gfx::ChangedSignal changed;
};

/// While it exists, the factories make the objects above.
class RecordingFactories
{
public:
    // The members are initialised before this body runs, so m_before already holds the previous
    // factories when they are replaced. Nested instances must end in reverse order to restore the
    // right set.
    RecordingFactories() { Gfx::GetFactories() = {MakeVertices, MakeText, MakeProbe}; }
    ~RecordingFactories() { Gfx::GetFactories() = m_before; }

private:
    static std::unique_ptr<Gfx::VertexList> MakeVertices() { return std::make_unique<KeptVertices>(); }
    static std::unique_ptr<Gfx::TextObject> MakeText() { return std::make_unique<MonospacedText>(); }
    static std::unique_ptr<Gfx::MeasurementProbe> MakeProbe(const Snapshot&, Snapshot::Impl*)
    {
        return std::make_unique<WallProbe>();
    }

    Gfx::Factories m_before = Gfx::GetFactories();
};

/// Notes each call as a line: what, the number of vertices and their bounds in whole screen units, the colour, the
/// rest.
struct RecordingCanvas : Gfx::Canvas
{
    void FillPolygon(const Pnt2Flt& position, Gfx::VertexList* vertices, uint32_t color) override
    {
        Note("fill " + Describe(position, vertices), color, "");
    }

    void StrokePolyline(const Pnt2Flt& position, Gfx::VertexList* vertices, uint32_t color, int32_t width,
                        uint32_t pattern) override
    {
        // A pattern other than these two shows up as "? ", so a comparison of the recorded lines
        // fails on it.
        const char* what = pattern == 0xFFFFFFFF ? "stroke " : pattern == 0x33333333 ? "dash " : "? ";
        Note(what + Describe(position, vertices), color, " " + std::to_string(width));
    }

    void DrawPoints(const Pnt2Flt& position, Gfx::VertexList* vertices, uint32_t color, int32_t size) override
    {
        Note("points " + Describe(position, vertices), color, " " + std::to_string(size));
    }

    void DrawText(const Pnt2Flt& position, Gfx::TextObject* text, uint32_t color) override
    {
        Note("text " + Describe(position), color, std::string(" ") + text->GetFontFamily() + ":" + text->GetText());
    }

    static std::string Describe(const Pnt2Flt& point)
    {
        // Rounding hides differences of less than a unit and takes halves away from zero: 2.5
        // becomes 3 and -2.5 becomes -3.
        return std::to_string(std::lround(point.x)) + "," + std::to_string(std::lround(point.y));
    }

    static std::string Describe(const Pnt2Flt& position, Gfx::VertexList* vertices)
    {
        // The cast throws std::bad_cast for a list that did not come from MakeVertices.
        const std::vector<Pnt2Flt>& points = dynamic_cast<KeptVertices&>(*vertices).points;
        // Points (0, 0) and (10, 5) drawn at (100, 200) read "2 100,200..110,205".
        const Rect bounds = Rect::Bounding(points).Translated(position);
        return std::to_string(points.size()) + " " + Describe(bounds.Min()) + ".." + Describe(bounds.Max());
    }

    void Note(const std::string& what, uint32_t color, const std::string& rest)
    {
        std::ostringstream line;
        // Hexadecimal applies to the colour alone, without leading zeros, so 0x00FF0000 reads
        // FF0000. The rest is text already, so widths and sizes stay decimal.
        line << what << ' ' << std::hex << std::uppercase << color << rest;
        calls.push_back(line.str());
    }

    std::vector<std::string> calls;
};

} // namespace Tav::ProjHier::Markups
