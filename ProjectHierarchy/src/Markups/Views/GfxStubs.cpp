#include "Markups/Views/ChangedSignal.h"
#include "Markups/Views/Gfx.h"

namespace Tav::ProjHier::Markups::Gfx {
namespace {

class VertexListStub : public VertexList
{
public:
    void SetVertices(uint64_t, const Pnt2Flt*) override {}
};

class TextObjectStub : public TextObject
{
public:
    const char* GetText() const override { return "TextObjectStub"; }
    const char* GetFontFamily() const override { return GetText(); }
    uint8_t GetFontSize() const override { return 0; }
    Status SetText(const char*) override { return ErrMsg(); }
    Status SetFontFamily(const char*) override { return ErrMsg(); }
    Status SetFontSize(uint8_t) override { return ErrMsg(); }

    Status GetExtents(Pnt2Flt& min, Pnt2Flt& max) const override
    {
        // Set in spite of the failure, so a caller that ignores the status lays out a box of no
        // size.
        min = max = {};
        return ErrMsg();
    }

private:
    static Status ErrMsg() { return TAV_FAILURE("Markup::Gfx::TextObject class is stubbed out."); }
};

class MeasurementProbeStub : public MeasurementProbe
{
public:
    bool ProbeQuery() override { return false; }
    void ProbeCommand() override {}
    void TransformPoint(const Pnt3Dbl& in, Pnt3Dbl& out) override { out = in; }
    ChangedSignal& GetChangedSignal() override { return m_changed; }

    // Clears every output before failing, because MeasuringView ignores the status and looks at
    // `picked`.
    Status PerformPick(const Pnt2Flt&, bool& picked, Pnt3Dbl& point, bool& hasValue, uint64_t& value) override
    {
        picked = hasValue = false;
        point = {};
        value = 0;
        return TAV_FAILURE("Markup::Gfx::MeasurementProble class is stubbed out.");
    }

private:
    // One to each probe: a shared signal would reach the snapshots of other jobs.
    ChangedSignal m_changed;
};

// The ignored parameters are deduced from the hook's type, so one template fits both the hooks
// without arguments and the probe's with two.
template <class Interface, class Stub, class... Ignored>
std::unique_ptr<Interface> Make(Ignored...)
{
    return std::make_unique<Stub>();
}

} // namespace

// The reference is to the live table, so assigning to a member changes what is made from then on.
// As constinit, the table is ready before any dynamic initialisation runs.
Factories& GetFactories()
{
    static constinit Factories factories{Make<VertexList, VertexListStub>, Make<TextObject, TextObjectStub>,
                                         Make<MeasurementProbe, MeasurementProbeStub>};
    return factories;
}

} // namespace Tav::ProjHier::Markups::Gfx
