#pragma once

#include "domain/references/ReferenceCodec.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace kavel::ReferenceClipboard {

// The clipboard format that carries reference markup between editors, named after the
// system's "com.kavelworklog.references.v1" type; its data is the markup in UTF-8.
inline const QString mimeType = QStringLiteral("application/x-com.kavelworklog.references.v1");

// One copy in both forms at once: the markup, and for every other program the flattened text.
std::unique_ptr<QMimeData> mimeData(const QString& markup);

// What pasting the data inserts: our format read as markup (its references become tokens),
// else plain text taken literally; none without either. A single-line editor gets every line
// break (CR LF, CR, LF) of the literal text as one space; a token never comes from that.
std::optional<std::vector<ReferenceCodec::Part>> pastedParts(const QMimeData& data, bool singleLine);

// Each CR LF, CR and LF as one space.
QString joinLines(QStringView text);

} // namespace kavel::ReferenceClipboard
