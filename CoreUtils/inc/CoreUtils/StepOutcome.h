#pragma once

#include "CoreUtils/Print.h"
#include "CoreUtils/Status.h"

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace Tav {

/// What one step printed, returned and threw, held until its turn comes. Steps that would be taken one after another
/// can so be taken at once, each into its own outcome, and then be given back in their order as if they had not: see
/// `GiveBackInOrder`. A step returns a `Status`, or with `Returned` void nothing, which keeps the outcome small for the
/// many tasks of a loop. One thread at a time uses an outcome.
template <class Returned = Status>
class StepOutcome
{
    static constexpr bool ReturnsStatus = std::is_same_v<Returned, Status>;
    static_assert(ReturnsStatus || std::is_void_v<Returned>);

public:
    /// Takes the step here and now, and holds what it prints, returns and throws.
    template <class Step>
    void Take(Step&& step)
    {
        try
        {
            const PrintDiversion diversion(m_printed);
            if constexpr (ReturnsStatus)
                m_returned = step();
            else
                step();
        }
        catch (...)
        {
            m_thrown = std::current_exception();
        }
    }

    /// Whether the step threw or returned a failure.
    bool Failed() const
    {
        if constexpr (ReturnsStatus)
            return m_thrown || !m_returned.IsOk();
        else
            return m_thrown != nullptr;
    }

    /// Prints what the step printed, and holds on to the rest.
    void GiveBackPrinted()
    {
        if (!m_printed.empty())
            Print("%s", m_printed.c_str());
        m_printed.clear();
    }

    /// Prints what the step printed, then throws again what it threw, or returns what it returned.
    Status GiveBack()
    {
        GiveBackPrinted();
        if (m_thrown)
            std::rethrow_exception(std::exchange(m_thrown, nullptr));
        if constexpr (ReturnsStatus)
            return m_returned;
        else
            return TAV_SUCCESS();
    }

private:
    struct Nothing
    {};

    std::string m_printed;
    [[no_unique_address]] std::conditional_t<ReturnsStatus, Status, Nothing> m_returned;
    std::exception_ptr m_thrown;
};

/// Gives the outcomes of a range back in their order up to the first that failed, whose failure is returned or thrown
/// again; what the steps after it printed is dropped, as they would not have been taken one after another.
template <class Outcomes>
Status GiveBackInOrder(Outcomes& outcomes)
{
    for (auto& outcome : outcomes)
        TAV_TRY(outcome.GiveBack());
    return TAV_SUCCESS();
}

/// Gives back all that the outcomes of a range printed, in their order, and then the first failure, as
/// `GiveBackInOrder` does: for the tasks of a loop, which all run whatever any of them does.
template <class Outcomes>
Status GiveBackAll(Outcomes& outcomes)
{
    for (auto& outcome : outcomes)
        outcome.GiveBackPrinted();
    return GiveBackInOrder(outcomes);
}

} // namespace Tav
