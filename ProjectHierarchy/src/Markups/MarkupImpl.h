#pragma once

#include "Markups/ChangeNotifier.h"
#include "Markups/Views/View.h"
#include "ProjectHierarchy/Markups/Records.h"
#include "ProjectHierarchy/ProjectLink.h"

#include <array>

namespace Tav::ProjHier::Markups {

/// The base of the seven kinds: a record whose changes are tracked, and a view of it.
///
/// A change is stamped: it counts, makes the markup dirty, sets the modified time and sends `MarkupChanged`. Setting a
/// number to the value it has is no change; setting a text or a point always is.
class Markup::Impl : public std::enable_shared_from_this<Markup::Impl>
{
public:
    virtual ~Impl() = default;

    /// A markup of the same kind and looks that belongs nowhere and has no history.
    virtual std::shared_ptr<Impl> Clone() const = 0;
    void CopyEditableFrom(const Impl& source);

    /// Takes over a stored record, which is no change.
    void Load(MarkupRec record) { m_record = std::move(record); }

    /// Stored in a project.
    virtual bool IsValid() const { return m_link.Connection && m_record.mMarkupId != 0; }
    bool IsDirty() const { return IsValid() && m_dirty; }
    bool IsPlanted() const { return m_record.mPlanted; }
    const MarkupRec& GetRecord() const { return m_record; }
    int32_t GetChangeCount() const { return m_changeCount; }
    ChangeNotifier& GetNotifier() { return m_notifier; }

    void SetPenColor(uint32_t color) { Change(m_record.mPenColor, color); }
    void SetFillColor(uint32_t color) { Change(m_record.mFillColor, color); }
    void SetLineWidth(uint8_t width) { Change(m_record.mLineWidth, width); }
    void SetLineEndings(uint8_t endings) { Change(m_record.mLineEndings, endings); }
    void SetFontSize(uint8_t size) { Change(m_record.mFontSize, size); }
    virtual void SetUnitsOfMeasure(uint8_t units) { Change(m_record.mUnitsOfMeasure, units); }
    virtual void SetMeasurementValue(double value) { Change(m_record.mMeasurementValue, value); }
    void SetPlanted(bool planted) { Change(m_record.mPlanted, planted); }
    void SetSnapshotId(uint64_t id) { Change(m_record.mSnapshotId, id); }
    void SetLabelText(const char* text);
    void SetFontFamily(const char* family);

    virtual uint64_t GetMaxShapePoints() const = 0;
    virtual uint64_t GetMaxMeasurePoints() const { return 0; }
    Status SetShapePoints(const Pnt2Flt& first, const Pnt2Flt& second);
    Status SetShapePoint(uint64_t index, const Pnt2Flt& point);
    Status SetMeasurePoint(uint64_t index, const Pnt3Dbl& point);

    /// The shape points from `first` up to `count` may be moved. Returns `count`.
    uint64_t GetEditableRange(uint64_t& first, uint64_t& count) const;

    /// Both are false, and no change, when no point may be moved.
    bool Translate(const Pnt2Flt& delta);
    bool Transform(const Rect& from, const Rect& to);

    /// How far from the first shape point a column-major matrix projects the first measure point. NaN if either is
    /// missing.
    double GetReprojectionError(const std::array<double, 16>& projection) const;

    virtual void OnProbeChanged() {}

    /// Rewrites the label of a measuring kind, which is no change.
    virtual void UpdateLabel() {}

    View& GetView() { return *m_view; }
    Status Draw(Gfx::Canvas& canvas) { return m_view->Draw(canvas, View::DrawMode::Normal); }
    bool HandleMouse(const View::MouseEvent& event) { return m_view->HandleMouse(event); }
    void SetViewportSize(const Pnt2Flt& size) { m_view->SetViewportSize(size); }

    void SetConnection(std::shared_ptr<IfcConnection> connection) { m_link.Connection = std::move(connection); }
    void SetProjectId(uint64_t id) { m_link.ProjectId = id; }
    void SetOwnerSnapshot(const std::shared_ptr<Snapshot::Impl>& owner);

    /// Null when there is no owner, or no longer.
    std::shared_ptr<Snapshot::Impl> GetOwnerSnapshot() const { return m_notifier.snapshot.lock(); }

    Status Save();

    /// The markup leaves its project even if the request fails.
    Status Erase();

    /// Sets the created and the modified time to now.
    void StartHistory();

protected:
    Impl() = default;

    MarkupRec m_record;
    int32_t m_changeCount = 0;
    std::unique_ptr<View> m_view;

private:
    template <class T>
    void Change(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        Stamp();
    }

    template <class Move>
    bool MoveEditablePoints(Move move);

    void Stamp();

    ProjectLink m_link;
    bool m_dirty = false;
    ChangeNotifier m_notifier;
};

/// A new markup of a `ShapeType`, or null for any other number.
std::shared_ptr<Markup::Impl> CreateMarkupImpl(int32_t shapeType);

} // namespace Tav::ProjHier::Markups
