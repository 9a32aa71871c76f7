// How an operation that can fail ended, for every part of the program: done,
// or failed with what failed, the errno where there is one, and the reason in
// words. Every caller words a failure the same way (Line), and the window
// can say it again in Chinese from the errno.
//
//   Outcome written = file.Commit();
//   if (!written) return Fail(kExitFailure, written.Line());
//
// A library never prints a failure or ends the process: it gives it back.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace ostrel {

struct Failure {
    std::string what;     // what failed as the user knows it (a path, "the tile cache"); may be empty
    int errorNumber = 0;  // errno, where the failure has one; 0 otherwise
    std::string reason;   // why, in words, without `what`: "cannot write: No space left on device"

    // "what: reason", or the reason alone where nothing is named.
    std::string Line() const;
};

class [[nodiscard]] Outcome {
public:
    // Done.
    Outcome() = default;
    // Failed. Implicit, so that a function can `return Failure{...};`.
    Outcome(Failure failure) : m_failure(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

    static Outcome Failed(std::string what, std::string reason, int errorNumber = 0) {
        return Outcome(Failure{std::move(what), errorNumber, std::move(reason)});
    }

    bool Done() const { return !m_failure; }
    explicit operator bool() const { return Done(); }

    // Only when failed.
    const Failure& failure() const { return *m_failure; }
    int ErrorNumber() const { return m_failure ? m_failure->errorNumber : 0; }
    // The failure's line; empty when done.
    std::string Line() const { return m_failure ? m_failure->Line() : std::string(); }

private:
    std::optional<Failure> m_failure;
};

// A value, or the failure that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}                 // NOLINT(google-explicit-constructor)
    Result(Failure failure) : m_outcome(std::move(failure)) {}     // NOLINT(google-explicit-constructor)
    Result(Outcome failed) : m_outcome(std::move(failed)) {}       // NOLINT(google-explicit-constructor)

    bool Done() const { return m_value.has_value(); }
    explicit operator bool() const { return Done(); }

    // Only when done.
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }

    // Done, or the failure; for a caller that passes it on.
    const Outcome& outcome() const { return m_outcome; }
    const Failure& failure() const { return m_outcome.failure(); }
    std::string Line() const { return m_outcome.Line(); }

private:
    std::optional<T> m_value;
    Outcome m_outcome;
};

}  // namespace ostrel
