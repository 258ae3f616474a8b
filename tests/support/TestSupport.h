#pragma once

// Test files put their helpers in `namespace KAVEL_TEST_SCOPE { ... }`: an anonymous namespace
// when a file compiles alone, one named for the file when the build batches test files (there
// the build defines it), so that helpers of two files never meet.
#ifndef KAVEL_TEST_SCOPE
#define KAVEL_TEST_SCOPE
#endif

#include "foundation/core/Date.h"
#include "foundation/l10n/AppLanguage.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <memory>

namespace kavel::test {

// Creates the application object for the test binary: a QApplication where the binary links
// Widgets (set through createApplication), else a QCoreApplication.
class ApplicationHolder {
public:
    ApplicationHolder(int& argc, char** argv);
    ~ApplicationHolder();

    using Factory = QCoreApplication* (*)(int&, char**);
    // A test binary that needs widgets registers its factory from a static initialiser.
    static void setFactory(Factory factory);

private:
    std::unique_ptr<QCoreApplication> m_app;
};

// Sets the shared interface language for the scope of a test and restores English after it.
class ScopedLanguage {
public:
    explicit ScopedLanguage(AppLanguage language);
    ~ScopedLanguage();
};

// An instant written as UTC text, e.g. "2024-09-08T04:00:00Z" (how the tz database's zdump reads
// when its UT column is copied).
Date utcInstant(const char* iso);

// Makes the process's system time zone another one (through TZ) for the scope of a test.
class ScopedSystemZone {
public:
    explicit ScopedSystemZone(const char* id);
    ~ScopedSystemZone();
    ScopedSystemZone(const ScopedSystemZone&) = delete;
    ScopedSystemZone& operator=(const ScopedSystemZone&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// Whether a test that cannot run here fails instead of skipping: where every suite must run, as
// in CI (KAVEL_SKIPS_FAIL=1, which .ci/run sets).
bool skipsFail();

} // namespace kavel::test

// Ends a test that cannot run here because a service it starts did not come up or a peer program
// is missing (no X server, no accessibility bus, no poppler): a skip, or a failure where every
// suite must run (test::skipsFail). `message` says what is missing. What the machine itself does
// not allow (a privilege, a file system's feature, a system zone that ignores TZ) is a plain
// GTEST_SKIP everywhere: no setup of the machine's programs makes such a test run.
#define KAVEL_SKIP(message)                                                                                            \
    do {                                                                                                               \
        if (::kavel::test::skipsFail())                                                                                \
            GTEST_FAIL() << "cannot run here, and every test must: " << message;                                      \
        else                                                                                                           \
            GTEST_SKIP() << message;                                                                                   \
    } while (false)

#include <QDate>
#include <QJsonValue>
#include <QStringList>
#include <QUuid>

#include <ostream>

// Readable failure messages for the Qt types tests compare.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }
inline void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QUuid& u, std::ostream* os) { *os << u.toString(QUuid::WithoutBraces).toStdString(); }

namespace kavel {
inline void PrintTo(const Date& d, std::ostream* os)
{
    *os << "Date(" << d.toDateTime().toString(Qt::ISODateWithMs).toStdString() << " = " << d.seconds << ")";
}
} // namespace kavel
