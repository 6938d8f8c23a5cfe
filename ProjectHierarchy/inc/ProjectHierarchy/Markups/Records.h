#pragma once

#include "ProjectHierarchy/Markups/Pnt2Flt.h"

#include <CoreUtils/Pnt3Dbl.h>
#include <CoreUtils/PropertyContainer.h>

#include <vector>

namespace Tav::ProjHier::Markups {

struct History
{
    struct Entry
    {
        uint64_t mUserId = 0;
        /// Seconds since 1970.
        uint64_t mTime = 0;

        bool operator==(const Entry&) const = default;
    };

    Entry mCreated;
    Entry mModified;

    bool operator==(const History&) const = default;
};

struct PresentationRec
{
    uint64_t mPresentationId = 0;
    History mHistory;
    String mName;
    std::vector<uint64_t> mSnapshotIds;

    bool operator==(const PresentationRec&) const = default;
};

struct SnapshotRec
{
    uint64_t mSnapshotId = 0;
    uint64_t mPresentationId = 0;
    uint64_t mSetupId = 0;
    Pnt3Dbl mLook;
    double mFov = 60;
    History mHistory;
    String mName;
    String mLayer;
    /// JSON text.
    String mViewOptions;
    uint32_t mDuration = UINT32_MAX;
    std::vector<uint64_t> mMarkupIds;

    bool operator==(const SnapshotRec&) const = default;
};

struct MarkupRec
{
    int32_t mShapeType = 0;
    uint64_t mMarkupId = 0;
    uint64_t mSnapshotId = 0;
    History mHistory;
    uint32_t mPenColor = 0;
    uint32_t mFillColor = 0;
    uint8_t mLineWidth = 1;
    uint8_t mLineEndings = 0;
    uint8_t mFontSize = 14;
    uint8_t mUnitsOfMeasure = 0;
    double mMeasurementValue = 0;
    String mLabelText;
    String mFontFamily;
    /// The last point has been placed; the measured ones are now fixed.
    bool mPlanted = false;
    std::vector<Pnt2Flt> mShapePoints;
    std::vector<Pnt3Dbl> mMeasurePoints;

    bool operator==(const MarkupRec&) const = default;
};

/// A record becomes the nested tree `name` of `parent`, with the keys that the API version calls for.
Status WritePresentationRec(const PresentationRec& record, PropertyContainer& parent, TextRef name,
                            uint64_t apiVersion);
Status WriteSnapshotRec(const SnapshotRec& record, PropertyContainer& parent, TextRef name, uint64_t apiVersion);
Status WriteMarkupRec(const MarkupRec& record, PropertyContainer& parent, TextRef name, uint64_t apiVersion);

/// `source` is the record's own tree. Reading never fails: a member that is missing or unreadable keeps its value.
IgnorableStatus ReadPresentationRec(PresentationRec& record, const PropertyContainer& source, uint64_t apiVersion);
IgnorableStatus ReadSnapshotRec(SnapshotRec& record, const PropertyContainer& source, uint64_t apiVersion);
IgnorableStatus ReadMarkupRec(MarkupRec& record, const PropertyContainer& source, uint64_t apiVersion);

/// A list is a nested tree of "size" and the elements under "0", "1"... Reading fails at the first element that is
/// missing, and keeps those before it.
Status ReadPresentationRecList(std::vector<PresentationRec>& list, const PropertyContainer& parent, TextRef name,
                               uint64_t apiVersion);
Status ReadSnapshotRecList(std::vector<SnapshotRec>& list, const PropertyContainer& parent, TextRef name,
                           uint64_t apiVersion);
Status ReadMarkupRecList(std::vector<MarkupRec>& list, const PropertyContainer& parent, TextRef name,
                         uint64_t apiVersion);
Status ReadIdList(std::vector<uint64_t>& list, const PropertyContainer& parent, TextRef name);

Status WritePresentationRecList(const std::vector<PresentationRec>& list, PropertyContainer& parent, TextRef name,
                                uint64_t apiVersion);
Status WriteSnapshotRecList(const std::vector<SnapshotRec>& list, PropertyContainer& parent, TextRef name,
                            uint64_t apiVersion);
Status WriteMarkupRecList(const std::vector<MarkupRec>& list, PropertyContainer& parent, TextRef name,
                          uint64_t apiVersion);
Status WriteIdList(const std::vector<uint64_t>& list, PropertyContainer& parent, TextRef name);

} // namespace Tav::ProjHier::Markups
