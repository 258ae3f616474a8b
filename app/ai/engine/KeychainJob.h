#pragma once

#include <QString>

#include <functional>

class QObject;

// QtKeychain's jobs on the API key's item. They run in the program's keychain module, which the
// program opens at the first job, so a start that touches no key maps none of QtKeychain.
namespace kavel::KeychainJob {

enum class Kind { read, write, remove };

// QtKeychain's error code (QKeychain::Error, 0 when none) and, after a read, the text.
using Done = std::function<void(int error, const QString& text)>;

// Starts a job on the item `account` of `service` that deletes itself when done and never falls
// back to a plain file; a write stores `text`. `done` runs on `context`'s thread while `context`
// lives. False when the module is missing or does not open; then nothing runs.
bool start(Kind kind, const QString& service, const QString& account, const QString& text, QObject* context, Done done);

inline constexpr const char* moduleName = "kavelworklog-keychain";
inline constexpr const char* entryName = "kavelKeychainJob";
using Entry = void (*)(Kind kind, const QString& service, const QString& account, const QString& text, QObject* context,
                       Done done);

} // namespace kavel::KeychainJob
