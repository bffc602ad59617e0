// Who takes a host answer. A request id carries the id of the window that asked (net/logic/request_id.h);
// every window that asks registers one sink under its id while it can take answers, and the answer step
// hands each complete answer, as the value it is, to the sinks of its owner id. A window that closed left
// nothing behind: its answers are dropped, as a closed dialog's always were.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "net/host_answer.h"

// A window that takes answers handed to it (the active view of the frame takes its requests' answers).
class IAnswerTaker {
public:
    virtual void TakeAnswer(const HostAnswer& answer) = 0;

protected:
    ~IAnswerTaker() = default;
};

class CAnswerSinks {
public:
    using Sink = std::function<void(const HostAnswer&)>;

    // Which hosts' answers a sink takes.
    enum Hosts : unsigned {
        kQuoteHostOnly = 1u << kQuoteHost,
        kAllHosts = (1u << kQuoteHost) | (1u << kExtMarketHost)
    };

    // Keeps its sink registered while it lives; moving it moves the registration. It may outlive the
    // sinks object.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept = default;
        Registration& operator=(Registration&& other) noexcept;
        ~Registration() { Remove(); }
        void Remove();
        bool Active() const;

    private:
        friend class CAnswerSinks;
        struct Entry;
        Registration(std::weak_ptr<void> owner, std::shared_ptr<Entry> entry);
        std::weak_ptr<void> m_owner;
        std::shared_ptr<Entry> m_entry;
    };

    CAnswerSinks();
    CAnswerSinks(const CAnswerSinks&) = delete;
    CAnswerSinks& operator=(const CAnswerSinks&) = delete;

    // Registers `sink` for the answers of requests that window `windowId` sent. Several windows of one
    // kind share an id (every open composite view); each gets the answer, in the order they registered.
    [[nodiscard]] Registration Add(int windowId, unsigned hosts, Sink sink);

    // Hands the answer to the sinks of its owner id that take its host; the number of sinks called. A
    // sink may close windows and so remove sinks, or add some: a removed sink is not called after its
    // removal, one added during the delivery only from the next answer on.
    int Deliver(const HostAnswer& answer) const;

    // The number of sinks registered under an id.
    int Count(int windowId) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
