// Guards for the process-wide values a test changes: the old value comes back when the guard goes,
// also when an assertion ends the test early, so no test sees what another one left behind.
#pragma once

#include <cstring>
#include <utility>

template <typename T>
class ScopedValue {
public:
    explicit ScopedValue(T& target) : m_target(target), m_saved(target) {}
    ScopedValue(T& target, T value) : m_target(target), m_saved(target) { m_target = std::move(value); }
    ~ScopedValue() { m_target = std::move(m_saved); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_target;
    T m_saved;
};

// The same for a fixed text buffer such as a folder path.
template <size_t N>
class ScopedText {
public:
    explicit ScopedText(char (&target)[N]) : m_target(target) { std::memcpy(m_saved, target, N); }
    ScopedText(char (&target)[N], const char* value) : ScopedText(target)
    {
        std::strncpy(m_target, value, N - 1);
        m_target[N - 1] = 0;
    }
    ~ScopedText() { std::memcpy(m_target, m_saved, N); }
    ScopedText(const ScopedText&) = delete;
    ScopedText& operator=(const ScopedText&) = delete;

private:
    char (&m_target)[N];
    char m_saved[N];
};

// `const auto keep = KeepValue(TodayDate);` keeps the value the test found.
template <typename T>
ScopedValue<T> KeepValue(T& target)
{
    return ScopedValue<T>(target);
}
