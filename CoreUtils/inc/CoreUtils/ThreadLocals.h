#pragma once

namespace Tav {

/// Gives the calling thread its own copy of the thread-local data of every library that is loaded, unless it has it.
///
/// The libraries that a module loads at run time get such a copy on a thread's first use, from malloc, and the loader
/// ends the whole process when that fails. A thread that will run jobs takes its copies first, while there is memory
/// for them. Cheap for a thread that has them all.
void TakeThreadLocals();

} // namespace Tav
