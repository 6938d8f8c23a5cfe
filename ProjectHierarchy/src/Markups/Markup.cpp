/*
 * Forwards calls on a markup handle to its implementation and settles what an empty handle does.
 * Most getters read one record field through Read, and the setters without a status go through
 * Write, so an empty handle reads as zero or empty text and ignores changes. The point setters
 * return a failure instead.
 */
#include "Markups/MarkupImpl.h"
#include "ProjectHierarchy/Markups/MarkupKinds.h"

namespace Tav::ProjHier::Markups {
namespace {

constexpr const char* NotValid = "Markup is invalid.";

template <class T>
T Read(const Markup& markup, T MarkupRec::*field)
{
    return markup.IsEmpty() ? T{} : markup.GetImpl()->GetRecord().*field;
}

// The setter's parameter type and the value's type are deduced apart, so they need not match
// exactly as long as one converts to the other.
template <class T, class Value>
void Write(Markup& markup, void (Markup::Impl::*setter)(T), Value value)
{
    if (!markup.IsEmpty())
        (markup.GetImpl()->*setter)(value);
}

// Stricter than a test for an empty handle: shape type and times also need a valid implementation,
// while colors, texts and points are read from an invalid one too.
bool IsStored(const Markup& markup)
{
    return !markup.IsEmpty() && markup.GetImpl()->IsValid();
}

} // namespace

int32_t Markup::GetShapeType() const
{
    return IsStored(*this) ? GetImpl()->GetRecord().mShapeType : ShapeType::None;
}

uint64_t Markup::GetCreatedTime() const
{
    return IsStored(*this) ? GetImpl()->GetRecord().mHistory.mCreated.mTime : 0;
}

uint64_t Markup::GetModifiedTime() const
{
    return IsStored(*this) ? GetImpl()->GetRecord().mHistory.mModified.mTime : 0;
}

uint32_t Markup::GetPenColor() const
{
    return Read(*this, &MarkupRec::mPenColor);
}

uint32_t Markup::GetFillColor() const
{
    return Read(*this, &MarkupRec::mFillColor);
}

uint8_t Markup::GetLineWidth() const
{
    return Read(*this, &MarkupRec::mLineWidth);
}

uint8_t Markup::GetLineEndings() const
{
    return Read(*this, &MarkupRec::mLineEndings);
}

uint8_t Markup::GetFontSize() const
{
    return Read(*this, &MarkupRec::mFontSize);
}

uint8_t Markup::GetUnitsOfMeasure() const
{
    return Read(*this, &MarkupRec::mUnitsOfMeasure);
}

String Markup::GetLabelText() const
{
    return Read(*this, &MarkupRec::mLabelText);
}

String Markup::GetFontFamily() const
{
    return Read(*this, &MarkupRec::mFontFamily);
}

uint64_t Markup::GetShapePointCount() const
{
    return IsEmpty() ? 0 : GetImpl()->GetRecord().mShapePoints.size();
}

// The count is 0 for an empty handle, so the index test also keeps GetImpl from being used there.
// The pointer leads into the record's vector, and setting a point at a higher index can make that
// vector grow and leave the pointer dangling.
const Pnt2Flt* Markup::GetShapePoint(uint64_t index) const
{
    return index < GetShapePointCount() ? &GetImpl()->GetRecord().mShapePoints[index] : nullptr;
}

uint64_t Markup::GetMeasurePointCount() const
{
    return IsEmpty() ? 0 : GetImpl()->GetRecord().mMeasurePoints.size();
}

// Null and pointer lifetime follow the same rules as for GetShapePoint.
const Pnt3Dbl* Markup::GetMeasurePoint(uint64_t index) const
{
    return index < GetMeasurePointCount() ? &GetImpl()->GetRecord().mMeasurePoints[index] : nullptr;
}

bool Markup::IsDirty() const
{
    return !IsEmpty() && GetImpl()->IsDirty();
}

void Markup::SetPenColor(uint32_t color)
{
    Write(*this, &Impl::SetPenColor, color);
}

void Markup::SetFillColor(uint32_t color)
{
    Write(*this, &Impl::SetFillColor, color);
}

void Markup::SetLineWidth(uint8_t width)
{
    Write(*this, &Impl::SetLineWidth, width);
}

void Markup::SetLineEndings(uint8_t endings)
{
    Write(*this, &Impl::SetLineEndings, endings);
}

void Markup::SetFontSize(uint8_t size)
{
    Write(*this, &Impl::SetFontSize, size);
}

void Markup::SetLabelText(TextRef text)
{
    Write(*this, &Impl::SetLabelText, text.c_str());
}

void Markup::SetFontFamily(TextRef family)
{
    Write(*this, &Impl::SetFontFamily, family.c_str());
}

void Markup::SetUnitsOfMeasure(uint8_t units)
{
    Write(*this, &Impl::SetUnitsOfMeasure, units);
}

void Markup::SetMeasurementValue(double value)
{
    Write(*this, &Impl::SetMeasurementValue, value);
}

// A refusal by the implementation, such as an index out of range, is passed on to the caller.
Status MarkupKind::SetShapePoint(uint64_t index, const Pnt2Flt& point)
{
    return IsEmpty() ? TAV_FAILURE(NotValid) : GetImpl()->SetShapePoint(index, point);
}

Status MarkupKind::SetMeasurePoint(uint64_t index, const Pnt3Dbl& point)
{
    return IsEmpty() ? TAV_FAILURE(NotValid) : GetImpl()->SetMeasurePoint(index, point);
}

Status MarkupPosition::SetMeasurePoint(const Pnt3Dbl& point)
{
    // The status is kept from before the label update, so the caller still learns that the point
    // was refused, for instance because the markup is planted.
    const Status status = MarkupKind::SetMeasurePoint(0, point);
    if (!IsEmpty())
        GetImpl()->UpdateLabel();
    return status;
}

} // namespace Tav::ProjHier::Markups
