#pragma once

#include <CoreUtils/Status.h>

#include <functional>

namespace Tav::Brevo480Vistrel {

/// Runs `step(face, index)` for `stepCount` steps of each of `faceCount` faces, all at once, but with the outcome of
/// running each face's steps in turn up to its first failure, and the faces in parallel: what a step after a failed one
/// prints is dropped, the failure of the lowest face is given, and of the exceptions that of the lowest face is
/// thrown, after all the lines. The steps must not depend on each other.
Status RunFaceSteps(size_t faceCount, size_t stepCount, const std::function<Status(size_t face, size_t step)>& step);

} // namespace Tav::Brevo480Vistrel
