#pragma once

#include "ProjectHierarchy/ProjectLink.h"

namespace Tav::ProjHier {

/// The objects that one reply lists, in the text order of its keys ("10" before "9"):
/// `for (const auto& entry : list) TAV_TRY(entry.Get(item));`
template <class Item>
class ObjectList
{
public:
    /// Usable while its list lives and is not loaded anew.
    class iterator
    {
    public:
        bool operator==(const iterator&) const = default;
        iterator operator*() const { return *this; }

        iterator operator++()
        {
            ++m_entry;
            return *this;
        }

        Status Get(Item& item) const { return item.LoadEntry(m_list->m_link, m_list->m_parentId, m_entry); }

    private:
        friend class ObjectList;
        iterator(const ObjectList* list, PropertyContainer::Iterator entry) : m_list(list), m_entry(entry) {}

        const ObjectList* m_list;
        PropertyContainer::Iterator m_entry;
    };

    uint64_t Size() const { return m_entries.Size(); }
    iterator begin() const { return {this, m_entries.Begin()}; }
    iterator end() const { return {this, m_entries.End()}; }

    /// Asks for the objects under a parent, or for the whole project's when `parentKey` is null.
    /// A failure leaves the list as it was.
    Status Load(const ProjectLink& link, const char* command, const char* parentKey = nullptr, uint64_t parentId = 0)
    {
        PropertyContainer reply;
        TAV_TRY(link.Connection->Request(command, parentKey ? link.NewRequest(parentKey, parentId) : link.NewRequest(),
                                         reply));
        m_link = link;
        m_parentId = parentId;
        m_entries = std::move(reply);
        return TAV_SUCCESS();
    }

private:
    ProjectLink m_link;
    uint64_t m_parentId = 0;
    PropertyContainer m_entries;
};

} // namespace Tav::ProjHier
