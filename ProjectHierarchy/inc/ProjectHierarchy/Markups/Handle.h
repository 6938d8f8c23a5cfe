#pragma once

#include <memory>

namespace Tav::ProjHier::Markups {

/// A counted reference to an `Object::Impl`, or to nothing. Copies share the object, and handles are equal when they
/// refer to the same one.
///
/// Binders own their presentations, these their snapshots and these their markups. Nothing owns upwards: an object
/// lives while a handle or its owner refers to it, and stays usable after the owner has gone.
///
/// One tree of such objects is used by one thread at a time. Separate trees share nothing.
template <class Object>
class Handle
{
public:
    Handle() = default;

    template <class Impl>
    explicit Handle(std::shared_ptr<Impl> impl) : m_impl(std::shared_ptr<typename Object::Impl>(std::move(impl)))
    {}

    bool IsEmpty() const { return !m_impl; }
    auto* GetImpl() const { return static_cast<typename Object::Impl*>(m_impl.get()); }

    bool operator==(const Handle&) const = default;

private:
    // Untyped, because `Object` has not declared its `Impl` yet when it derives from this class.
    std::shared_ptr<void> m_impl;
};

} // namespace Tav::ProjHier::Markups
