#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace kavel {

// Canonical 36-character, upper-case, hyphenated text of a UUID (no braces).
QString uuidText(const QUuid& id);
// Reads the canonical hyphenated form in either letter case; anything else gives no UUID.
std::optional<QUuid> parseUuid(QStringView text);
// The same from bytes, as a database column holds the text: no QString is made on the way.
std::optional<QUuid> parseUuid(QLatin1StringView text);
// Orders UUIDs as their canonical upper-case texts compare, character by character. Hex digits
// sort 0-9 before A-F in ASCII, so this equals the big-endian byte order of the 16 bytes.
bool uuidTextLess(const QUuid& a, const QUuid& b);
int compareUuidText(const QUuid& a, const QUuid& b);

} // namespace kavel
