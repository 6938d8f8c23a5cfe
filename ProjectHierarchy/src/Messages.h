#pragma once

/// The refusals that several operations share.
namespace Tav::ProjHier::Message {

inline constexpr const char* InvalidProject = "Project is invalid.";
inline constexpr const char* InvalidSetup = "Setup is invalid.";
inline constexpr const char* InvalidObject = "Object is invalid.";
inline constexpr const char* MalformedReply = "Server error while handling this request.";

} // namespace Tav::ProjHier::Message
