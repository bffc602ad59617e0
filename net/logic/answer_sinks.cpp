/*
 * Routes a host answer to the sinks registered under the window id inside its request id. Add puts
 * a shared entry in the list and returns a Registration that holds the same entry and a weak link
 * to the list, so either side may be destroyed first. Deliver walks its own copy of the matching
 * entries, which lets a sink add or remove registrations while it runs.
 */
#include "net/logic/answer_sinks.h"

#include <algorithm>
#include <utility>

#include "net/logic/request_id.h"

struct CAnswerSinks::Registration::Entry {
    int windowId = 0;
    unsigned hosts = 0;
    Sink sink;
    // Cleared by Remove, so that a delivery already holding this entry in its copy skips it.
    bool active = true;
};

struct CAnswerSinks::State {
    std::vector<std::shared_ptr<Registration::Entry>> entries;
};

CAnswerSinks::Registration::Registration(std::weak_ptr<void> owner, std::shared_ptr<Entry> entry)
    : m_owner(std::move(owner)), m_entry(std::move(entry))
{}

CAnswerSinks::Registration& CAnswerSinks::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        // The old entry must leave the list before its pointer is overwritten, or it would stay
        // registered with no handle left to remove it.
        Remove();
        m_owner = std::move(other.m_owner);
        m_entry = std::move(other.m_entry);
    }
    return *this;
}

void CAnswerSinks::Registration::Remove()
{
    if (!m_entry) return;
    m_entry->active = false;
    // The lock fails once the sinks object is gone; then only the references are let go.
    if (std::shared_ptr<void> owner = m_owner.lock()) {
        auto& entries = static_cast<State*>(owner.get())->entries;
        entries.erase(std::remove(entries.begin(), entries.end(), m_entry), entries.end());
    }
    m_entry.reset();
    m_owner.reset();
}

bool CAnswerSinks::Registration::Active() const { return m_entry && m_entry->active && !m_owner.expired(); }

CAnswerSinks::CAnswerSinks() : m_state(std::make_shared<State>()) {}

CAnswerSinks::Registration CAnswerSinks::Add(int windowId, unsigned hosts, Sink sink)
{
    auto entry = std::make_shared<Registration::Entry>();
    entry->windowId = windowId;
    entry->hosts = hosts;
    entry->sink = std::move(sink);
    m_state->entries.push_back(entry);
    return Registration(std::shared_ptr<void>(m_state), std::move(entry));
}

int CAnswerSinks::Deliver(const HostAnswer& answer) const
{
    // Checked before the shift below, so only the kinds that have a bit in Hosts reach it.
    if (answer.kind != kQuoteHost && answer.kind != kExtMarketHost) return 0;
    const int owner = GetRequestWindowId(answer.header.requestId);
    const unsigned host = 1u << answer.kind;
    // The sinks as they stand now; each stays alive through its call even if its window goes.
    std::vector<std::shared_ptr<Registration::Entry>> takers;
    for (const auto& entry : m_state->entries)
        if (entry->windowId == owner && (entry->hosts & host)) takers.push_back(entry);
    int called = 0;
    for (const auto& entry : takers) {
        if (!entry->active) continue;
        entry->sink(answer);
        ++called;
    }
    return called;
}

int CAnswerSinks::Count(int windowId) const
{
    return static_cast<int>(std::count_if(m_state->entries.begin(), m_state->entries.end(),
                                          [windowId](const auto& entry) { return entry->windowId == windowId; }));
}
