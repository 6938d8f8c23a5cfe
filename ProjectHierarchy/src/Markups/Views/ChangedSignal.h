#pragma once

#include <boost/signals2/signal.hpp>

namespace Tav::ProjHier::Markups::Gfx {

/// A class of its own so that Gfx.h can name it without including Boost.
class ChangedSignal : public boost::signals2::signal<void()>
{};

} // namespace Tav::ProjHier::Markups::Gfx
