// Per-thread maps from Win32 handles to wrapper objects. A permanent wrapper is one the program made and
// attached; a temporary one is made on demand by FromHandle and deleted when the thread goes idle.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

template <class Handle, class Wrapper>
class FwHandleMap {
public:
    Wrapper* FindPermanent(Handle h) const
    {
        auto it = m_permanent.find(h);
        return it == m_permanent.end() ? nullptr : it->second;
    }
    Wrapper* Find(Handle h) const
    {
        if (Wrapper* w = FindPermanent(h)) return w;
        auto it = m_temporary.find(h);
        return it == m_temporary.end() ? nullptr : it->second.get();
    }
    void SetPermanent(Handle h, Wrapper* w) { m_permanent[h] = w; }
    void RemovePermanent(Handle h, const Wrapper* w)
    {
        auto it = m_permanent.find(h);
        if (it != m_permanent.end() && it->second == w) m_permanent.erase(it);
    }
    // `make` builds a wrapper that takes the handle without owning it.
    template <class Make>
    Wrapper* FromHandle(Handle h, Make make)
    {
        if (!h) return nullptr;
        if (Wrapper* w = Find(h)) return w;
        std::unique_ptr<Wrapper> w = make(h);
        Wrapper* raw = w.get();
        m_temporary.emplace(h, std::move(w));
        return raw;
    }
    // `release` makes a temporary wrapper let go of its handle before it is deleted.
    template <class Release>
    void DeleteTemporary(Release release)
    {
        auto temp = std::move(m_temporary);
        m_temporary.clear();
        for (auto& entry : temp) release(entry.second.get());
    }
    size_t TemporaryCount() const { return m_temporary.size(); }

private:
    std::unordered_map<Handle, Wrapper*> m_permanent;
    std::unordered_map<Handle, std::unique_ptr<Wrapper>> m_temporary;
};
