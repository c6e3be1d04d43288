#pragma once

#include <atomic>

// A value that one thread writes while another reads it: the settings the message thread (editor,
// preset loads, host state) writes and the audio thread reads, and the playing state the audio
// thread writes and the editor shows. Loads and stores are relaxed atomics: each value is read
// whole and no other ordering is promised, which is all a setting or an indicator needs, and on
// the platforms we build for they cost what plain loads and stores cost.
//
// The read-modify-write operators are not atomic as a whole; they are for the one thread that
// owns the field's writes.
template <typename T>
class Shared
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "a shared value must never take a lock");

    constexpr Shared() noexcept = default;
    constexpr Shared (T initial) noexcept : value (initial) {}
    Shared (const Shared& other) noexcept : value (other.get()) {}

    Shared& operator= (const Shared& other) noexcept { set (other.get()); return *this; }
    Shared& operator= (T newValue) noexcept { set (newValue); return *this; }

    T get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
    operator T() const noexcept { return get(); }

    // Reads and replaces in one atomic step: for a flag one thread raises and another clears.
    T exchange (T newValue) noexcept { return value.exchange (newValue, std::memory_order_relaxed); }

    Shared& operator+= (T delta) noexcept { set (static_cast<T> (get() + delta)); return *this; }
    Shared& operator-= (T delta) noexcept { set (static_cast<T> (get() - delta)); return *this; }
    Shared& operator++() noexcept { return *this += T (1); }
    Shared& operator--() noexcept { return *this -= T (1); }

private:
    std::atomic<T> value {};
};
