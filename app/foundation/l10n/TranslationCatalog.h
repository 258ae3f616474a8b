#pragma once

#include "foundation/l10n/AppLanguage.h"
#include "foundation/l10n/LocalizedMessage.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>

namespace kavel {

// The translation table: for each key (the source text), its texts in English, German, French
// and Polish. Read once per process from the resource ":/Translations.tsv". A key that stands for
// two things has a second row under "context::key": rendered in that context, a message takes
// that row, and the key's own row when the table has none.
class TranslationCatalog {
public:
    using Row = std::array<QString, 4>;
    using Table = QHash<QString, Row>;

    TranslationCatalog() = delete;

    // Renders with the process table (loaded on first use, safe under concurrent first use).
    static QString render(const LocalizedMessage& message, AppLanguage language, QStringView context = {});
    static const Table& entries();
    // Starts reading the process table on a thread of its own, so that the reading overlaps what
    // the process does before its first text (the window system's start); the first use waits
    // for it rather than reading again. Once per process; later calls do nothing. Called on the
    // thread that goes on to make the application object, before anything else of Qt's, it keeps
    // that thread Qt's main one.
    static void preload();

    // The table a TSV file gives (keys in NFC). Invalid UTF-8 gives an empty table.
    static Table parse(const QByteArray& utf8);
    static QString render(const Table& table, const LocalizedMessage& message, AppLanguage language,
                          QStringView context = {});
    // The key of the row that holds a key's texts in a context.
    static QString contextKey(QStringView context, QStringView key);
    // Fills "%@" in order when the text has exactly one more piece than there are values,
    // otherwise returns the text unchanged.
    static QString fill(const QString& text, const QStringList& values);
};

} // namespace kavel
