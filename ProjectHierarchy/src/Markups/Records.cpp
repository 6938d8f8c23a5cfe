/*
 * Translates presentation, snapshot and markup records, and lists of them or of ids, to and from
 * property containers. One member table per record drives both directions: `ForEachMember` walks
 * it, and `ForEachKey` turns each name into the key that the API version uses. `Writer` and
 * `Reader` recurse through records, lists and points until they reach values the container holds
 * directly. The public functions choose the version and the starting point. Both sides must use
 * the same key spelling, since a record's missing members are not reported.
 */
#include "ProjectHierarchy/Markups/Records.h"

#include "ProjectHierarchy/Markups/ApiVersion.h"

#include <concepts>

namespace Tav::ProjHier::Markups {
namespace {

// The member tables

/// Where a member stands in the member sequence from which the old keys are cut.
enum class Place
{
    InGroup,
    StartsGroup,
    NotInSequence
};

/// `Record`, const or not.
template <class T, class Record>
concept Is = std::same_as<const T, const Record>;

// The tables accept const records for writing and mutable ones for reading. Their order is part of
// the old format: adding, moving or renaming a member in the sequence also changes the old keys of
// those before it.
void ForEachMember(Is<History> auto& history, auto&& visit)
{
    visit("mHistory.mCreated.mUserId", history.mCreated.mUserId, Place::StartsGroup);
    visit("mHistory.mCreated.mTime", history.mCreated.mTime);
    visit("mHistory.mModified.mUserId", history.mModified.mUserId);
    visit("mHistory.mModified.mTime", history.mModified.mTime);
}

void ForEachMember(Is<PresentationRec> auto& record, auto&& visit)
{
    visit("mPresentationId", record.mPresentationId);
    // The history members join the record's own sequence, not a tree of their own. Their old keys
    // therefore differ between record types, as each key runs on to the record's last member.
    ForEachMember(record.mHistory, visit);
    visit("mName", record.mName, Place::StartsGroup);
    visit("mSnapshotIds", record.mSnapshotIds);
}

void ForEachMember(Is<SnapshotRec> auto& record, auto&& visit)
{
    visit("mSnapshotId", record.mSnapshotId);
    visit("mPresentationId", record.mPresentationId);
    visit("mSetupId", record.mSetupId);
    visit("mName", record.mName);
    visit("mLayer", record.mLayer);
    ForEachMember(record.mHistory, visit);
    visit("mLook", record.mLook, Place::StartsGroup);
    visit("mFov", record.mFov);
    visit("mDuration", record.mDuration);
    visit("mMarkupIds", record.mMarkupIds);
    // Left out of the sequence, this member has no old key, so it is neither sent to nor read from
    // old servers, and the old keys of the other members stay as they are.
    visit("mViewOptions", record.mViewOptions, Place::NotInSequence);
}

void ForEachMember(Is<MarkupRec> auto& record, auto&& visit)
{
    visit("mMarkupId", record.mMarkupId);
    visit("mShapeType", record.mShapeType);
    visit("mSnapshotId", record.mSnapshotId);
    ForEachMember(record.mHistory, visit);
    visit("mPenColor", record.mPenColor, Place::StartsGroup);
    visit("mFillColor", record.mFillColor);
    visit("mLineWidth", record.mLineWidth);
    visit("mLineEndings", record.mLineEndings);
    visit("mLabelText", record.mLabelText, Place::StartsGroup);
    visit("mFontFamily", record.mFontFamily);
    visit("mFontSize", record.mFontSize);
    visit("mUnitsOfMeasure", record.mUnitsOfMeasure, Place::StartsGroup);
    visit("mMeasurementValue", record.mMeasurementValue);
    visit("mPlanted", record.mPlanted, Place::StartsGroup);
    visit("mShapePoints", record.mShapePoints);
    visit("mMeasurePoints", record.mMeasurePoints);
}

/// Calls `visit(key, member)` for the members that travel in this API version. Old servers name a member by the tail
/// of the sequence "(a)(b) (c)" that starts with it, wrapped in the name of a macro.
void ForEachKey(auto& record, uint64_t apiVersion, auto&& visit)
{
    if (apiVersion >= MemberKeysApiVersion)
        return ForEachMember(record, [&](const char* name, auto& member, Place = {}) { visit(name, member); });

    // The brackets make the later search exact: a name cannot be found inside a longer one.
    const auto spell = [](const char* name) { return std::string("(").append(name).append(")"); };
    std::string sequence;
    // The whole sequence has to exist before the first key is cut, since every key reaches to its
    // end. Hence two walks over the table.
    ForEachMember(record, [&](const char* name, auto&, Place place = Place::InGroup) {
        if (place == Place::StartsGroup)
            sequence += ' ';
        if (place != Place::NotInSequence)
            sequence += spell(name);
    });
    ForEachMember(record, [&](const char* name, auto& member, Place = {}) {
        // For a presentation, `mName` becomes `BOOST_PP_SEQ_HEAD((mName)(mSnapshotIds))` and the
        // last member `BOOST_PP_SEQ_HEAD((mSnapshotIds))`. The space before a group is kept inside
        // a key but never starts one.
        if (const size_t start = sequence.find(spell(name)); start != std::string::npos)
            visit(std::string("BOOST_PP_SEQ_HEAD(").append(sequence, start).append(")"), member);
    });
}

// Values, points, records and lists in one API version

template <class T>
concept Record = std::same_as<T, PresentationRec> || std::same_as<T, SnapshotRec> || std::same_as<T, MarkupRec>;

// A list is a tree with its size and its elements under their indexes: the ids 7 and 9 become
// `size` = 2, `0` = 7 and `1` = 9.
constexpr const char* SizeKey = "size";

struct Writer
{
    // The default serves id lists, which contain no member keys and so look the same in every
    // version.
    uint64_t apiVersion = ClientApiVersion;

    // An `Element` is stored directly under its name; anything else is first filled into its own
    // tree. `Fill` calls back here for members and list elements, which is how a markup's points
    // end up three trees deep: record, list, point.
    template <class T>
    Status Write(const T& value, PropertyContainer& parent, TextRef name) const
    {
        if constexpr (Element<T>)
            return parent.Set(name, value);
        else
        {
            PropertyContainer tree;
            Fill(tree, value);
            return parent.SetPropertyContainer(name, std::move(tree));
        }
    }

    // The tree is fresh and the keys are distinct, so nothing below can fail.

    void Fill(PropertyContainer& tree, const Pnt2Flt& point) const
    {
        tree.Set("x", point.x);
        tree.Set("y", point.y);
    }

    void Fill(PropertyContainer& tree, const Pnt3Dbl& point) const
    {
        tree.Set("x", point.x);
        tree.Set("y", point.y);
        tree.Set("z", point.z);
    }

    void Fill(PropertyContainer& tree, const Record auto& record) const
    {
        ForEachKey(record, apiVersion, [&](TextRef key, auto& member) { Write(member, tree, key).IgnoreFailure(); });
    }

    template <class T>
    void Fill(PropertyContainer& tree, const std::vector<T>& list) const
    {
        // `Reader` takes the size as an `int32_t` too, so the two change together.
        tree.Set(SizeKey, static_cast<int32_t>(list.size()));
        for (size_t i = 0; i < list.size(); ++i)
            Write(list[i], tree, std::to_string(i)).IgnoreFailure();
    }
};

struct Reader
{
    uint64_t apiVersion = ClientApiVersion;

    template <class T>
    Status Read(T& value, const PropertyContainer& parent, TextRef name) const
    {
        if constexpr (Element<T>)
            return parent.Get(name, value);
        else
        {
            // Parses the tree where it lies in the parent.
            if (const PropertyContainer* tree = parent.FindPropertyContainer(name))
                return Parse(*tree, value);
            PropertyContainer none;
            return parent.GetPropertyContainer(name, none); // It says why there is no tree.
        }
    }

    // Only a point's last coordinate is required.

    Status Parse(const PropertyContainer& tree, Pnt2Flt& point) const
    {
        tree.Get("x", point.x);
        return tree.Get("y", point.y);
    }

    Status Parse(const PropertyContainer& tree, Pnt3Dbl& point) const
    {
        tree.Get("x", point.x);
        tree.Get("y", point.y);
        return tree.Get("z", point.z);
    }

    Status Parse(const PropertyContainer& tree, Record auto& record) const
    {
        // A member that is missing or unreadable does not stop the others, so parsing a record
        // always succeeds. Servers may therefore leave members out.
        ForEachKey(record, apiVersion, [&](TextRef key, auto& member) { Read(member, tree, key).IgnoreFailure(); });
        return {};
    }

    template <class T>
    Status Parse(const PropertyContainer& tree, std::vector<T>& list) const
    {
        int32_t size = 0;
        // Read before the list is cleared, so a tree without a size leaves the list as it was. A
        // size of zero or less gives an empty list and success.
        TAV_TRY(tree.Get(SizeKey, size));
        list.clear();
        for (int32_t i = 0; i < size; ++i)
        {
            // A fresh element each time, so nothing carries over from the one before when members
            // are missing.
            T element{};
            // Lists are stricter than records: with a size of 3 and no element `1`, the list keeps
            // element `0` and the read fails.
            TAV_TRY(Read(element, tree, std::to_string(i)));
            list.push_back(std::move(element));
        }
        return {};
    }
};

} // namespace

Status WritePresentationRec(const PresentationRec& record, PropertyContainer& parent, TextRef name, uint64_t apiVersion)
{
    return Writer{apiVersion}.Write(record, parent, name);
}

Status WriteSnapshotRec(const SnapshotRec& record, PropertyContainer& parent, TextRef name, uint64_t apiVersion)
{
    return Writer{apiVersion}.Write(record, parent, name);
}

Status WriteMarkupRec(const MarkupRec& record, PropertyContainer& parent, TextRef name, uint64_t apiVersion)
{
    return Writer{apiVersion}.Write(record, parent, name);
}

// `source` is the record's own tree, not a parent holding it under a name as for the lists.
// Success does not show that any member was found.
IgnorableStatus ReadPresentationRec(PresentationRec& record, const PropertyContainer& source, uint64_t apiVersion)
{
    return Reader{apiVersion}.Parse(source, record);
}

IgnorableStatus ReadSnapshotRec(SnapshotRec& record, const PropertyContainer& source, uint64_t apiVersion)
{
    return Reader{apiVersion}.Parse(source, record);
}

IgnorableStatus ReadMarkupRec(MarkupRec& record, const PropertyContainer& source, uint64_t apiVersion)
{
    return Reader{apiVersion}.Parse(source, record);
}

Status ReadPresentationRecList(std::vector<PresentationRec>& list, const PropertyContainer& parent, TextRef name,
                               uint64_t apiVersion)
{
    return Reader{apiVersion}.Read(list, parent, name);
}

Status ReadSnapshotRecList(std::vector<SnapshotRec>& list, const PropertyContainer& parent, TextRef name,
                           uint64_t apiVersion)
{
    return Reader{apiVersion}.Read(list, parent, name);
}

// With a version from the other side of `MemberKeysApiVersion`, this would still succeed and give
// a list of the right length, but no member would be found under its key.
Status ReadMarkupRecList(std::vector<MarkupRec>& list, const PropertyContainer& parent, TextRef name,
                         uint64_t apiVersion)
{
    return Reader{apiVersion}.Read(list, parent, name);
}

Status ReadIdList(std::vector<uint64_t>& list, const PropertyContainer& parent, TextRef name)
{
    return Reader{}.Read(list, parent, name);
}

// An entry sits two levels below the parent: list name, then index, then the member keys of the
// version.
Status WritePresentationRecList(const std::vector<PresentationRec>& list, PropertyContainer& parent, TextRef name,
                                uint64_t apiVersion)
{
    return Writer{apiVersion}.Write(list, parent, name);
}

Status WriteSnapshotRecList(const std::vector<SnapshotRec>& list, PropertyContainer& parent, TextRef name,
                            uint64_t apiVersion)
{
    return Writer{apiVersion}.Write(list, parent, name);
}

Status WriteMarkupRecList(const std::vector<MarkupRec>& list, PropertyContainer& parent, TextRef name,
                          uint64_t apiVersion)
{
    return Writer{apiVersion}.Write(list, parent, name);
}

// An empty list is still written, as a tree of size 0, so `ReadIdList` can tell it from a missing
// one.
Status WriteIdList(const std::vector<uint64_t>& list, PropertyContainer& parent, TextRef name)
{
    return Writer{}.Write(list, parent, name);
}

} // namespace Tav::ProjHier::Markups
