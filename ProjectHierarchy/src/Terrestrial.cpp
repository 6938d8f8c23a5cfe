/*
 * Lists the setups under a terrestrial object and creates new ones. Both calls need a valid
 * object, whose link and id then name the parent; creation first gathers its arguments into a
 * SetupRec and leaves the rest to CreateSetupCommon.
 */
#include "ProjectHierarchy/Terrestrial.h"

#include "Messages.h"
#include "ProjectHierarchy/Vocabulary.h"

namespace Tav::ProjHier {

Status Terrestrial::GetSetups(Setups& setups) const
{
    if (!IsValid())
        return TAV_FAILURE("Only valid Terrestrial objects can have Setup children.");
    return setups.Load(m_link, Command::GetSetups, Key::TerrestrialId, m_id);
}

Status Terrestrial::CreateSetup(TextRef name, const Vector3& position, const Quaternion& rotation, Setup& setup,
                                const PropertyContainer& metadata, TextRef thumbnailId, bool isUnstructured,
                                bool createWayAndAttachmentPoints) const
{
    if (!IsValid())
        return TAV_FAILURE(Message::InvalidObject);
    if (name.View().empty())
        return TAV_FAILURE("Invalid Setup name.");

    SetupRec wanted;
    // The label starts out equal to the name, the same rule FromProps applies to an empty label.
    wanted.SetupName = wanted.SetupLabel = name.str();
    wanted.Position = position;
    wanted.Rotation = rotation;
    wanted.SetupMetadata = metadata;
    wanted.ThumbnailId = thumbnailId.str();
    wanted.SetupIsUnstructured = isUnstructured;
    return setup.CreateSetupCommon(m_link, ObjType::Terrestrial, m_id, wanted, createWayAndAttachmentPoints);
}

} // namespace Tav::ProjHier
