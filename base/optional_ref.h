// A part of a services struct that the opener may leave out. The other parts are references, so a
// missing one fails to compile; this one says in its type that it can be absent, and every use asks first.
#pragma once

template <class T>
class OptionalRef {
public:
    OptionalRef() = default;
    OptionalRef(T& part) : m_part(&part) {}  // NOLINT(google-explicit-constructor): a part is handed as is
    // From a lower layer's pointer: absent when null.
    static OptionalRef FromPointer(T* part)
    {
        OptionalRef ref;
        ref.m_part = part;
        return ref;
    }

    explicit operator bool() const { return m_part != nullptr; }
    T& operator*() const { return *m_part; }
    T* operator->() const { return m_part; }
    // The part, or null when absent (for the lower layers that take a pointer).
    T* Get() const { return m_part; }

private:
    T* m_part = nullptr;
};
