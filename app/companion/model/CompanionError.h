#pragma once

#include <QString>

#include <exception>

namespace kavel {

// Why a companion session cannot be booked into the work log.
class CompanionError : public std::exception {
public:
    enum class Case {
        // The session's structure or times need checking (also: not in review, no intervals).
        invalid,
        // A stretch lasts less than a minute.
        shortInterval,
        // The activity is missing.
        title,
        // A booked block would overlap an existing entry.
        conflict,
        // The calendar entry the session started from has changed since.
        changedCalendar,
        // An edit is still open in the main window.
        busy,
    };

    explicit CompanionError(Case c) : m_case(c) {}

    Case kase() const { return m_case; }
    // The user-facing text, rendered in the current interface language; never empty.
    QString description() const;
    const char* what() const noexcept override;

    friend bool operator==(const CompanionError& a, const CompanionError& b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

} // namespace kavel
