#pragma once

#include "ProjectHierarchy/Vocabulary.h"

// The words of the markup requests. The keys inside a record are in Records.cpp.

namespace Tav::ProjHier {

namespace Command {
inline constexpr const char* GetPresentationIds = "GetPresentationIds";
inline constexpr const char* GetPresentations = "GetPresentations";
inline constexpr const char* CreatePresentation = "CreatePresentation";
inline constexpr const char* UpdatePresentation = "UpdatePresentation";
inline constexpr const char* GetSnapshots = "GetSnapshots";
inline constexpr const char* CreateSnapshot = "CreateSnapshot";
inline constexpr const char* UpdateSnapshot = "UpdateSnapshot";
inline constexpr const char* GetMarkups = "GetMarkups";
inline constexpr const char* CreateMarkup = "CreateMarkup";
inline constexpr const char* UpdateMarkup = "UpdateMarkup";
inline constexpr const char* RemoveMarkup = "RemoveMarkup";
} // namespace Command

namespace Key {
inline constexpr const char* ApiVersion = "ApiVersion";
inline constexpr const char* Presentation = "Presentation";
inline constexpr const char* Presentations = "Presentations";
inline constexpr const char* PresentationId = "PresentationId";
inline constexpr const char* PresentationIds = "PresentationIds";
inline constexpr const char* Snapshot = "Snapshot";
inline constexpr const char* Snapshots = "Snapshots";
inline constexpr const char* SnapshotId = "SnapshotId";
inline constexpr const char* SnapshotIds = "SnapshotIds";
inline constexpr const char* Markup = "Markup";
inline constexpr const char* Markups = "Markups";
inline constexpr const char* MarkupId = "MarkupId";
inline constexpr const char* MarkupIds = "MarkupIds";
} // namespace Key

} // namespace Tav::ProjHier
