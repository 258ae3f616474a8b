#include "foundation/l10n/TranslationCatalog.h"

#include "foundation/core/Unicode.h"

#include <QFile>
#include <QStringDecoder>
#include <QThread>

#include <future>
#include <mutex>
#include <thread>

namespace kavel {

namespace {

// The cells of a row line, with "\n" escapes replaced; empty when the line is no row.
QStringList rowCells(QStringView line)
{
    if (line.isEmpty() || line.startsWith(u"//"))
        return {};
    QStringList cells;
    for (QStringView cell : line.split(u'\t')) {
        QString c = cell.toString();
        c.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        cells.append(c);
    }
    if (cells.size() != 4 && cells.size() != 5)
        return {};
    return cells;
}

QString normalizedKey(const QString& key)
{
    return key.normalized(QString::NormalizationForm_C);
}

} // namespace

TranslationCatalog::Table TranslationCatalog::parse(const QByteArray& utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(utf8);
    if (decoder.hasError())
        return {};

    const QList<QStringView> lines = unicode::splitLines(text);
    Table table;
    for (QStringView line : lines) {
        const QStringList c = rowCells(line);
        if (c.isEmpty())
            continue;
        // Cells: key, English, French, Polish, [German]; the row is stored en, de, fr, pl.
        table.insert(normalizedKey(c[0]), Row{c[1], c.size() == 5 ? c[4] : c[0], c[2], c[3]});
    }
    // English aliases: an English text that is not yet a key finds its key's final row.
    for (QStringView line : lines) {
        const QStringList c = rowCells(line);
        if (c.isEmpty())
            continue;
        const QString english = normalizedKey(c[1]);
        if (table.contains(english))
            continue;
        const Row row = table.value(normalizedKey(c[0]));
        table.insert(english, row);
    }
    return table;
}

namespace {

// The process table, read once, on the first user's thread or on the preloading one.
struct ProcessTable {
    std::once_flag started;
    std::promise<TranslationCatalog::Table> promise;
    std::shared_future<TranslationCatalog::Table> table = promise.get_future().share();
    std::thread reader;

    ~ProcessTable()
    {
        if (reader.joinable())
            reader.join();
    }

    void start(bool onThreadOfItsOwn)
    {
        std::call_once(started, [this, onThreadOfItsOwn] {
            const auto read = [this] {
                QFile file(QStringLiteral(":/Translations.tsv"));
                promise.set_value(file.open(QIODevice::ReadOnly) ? TranslationCatalog::parse(file.readAll())
                                                                 : TranslationCatalog::Table{});
            };
            if (onThreadOfItsOwn) {
                // Qt takes the first thread that uses its objects for the main one, and the reader's
                // file is such an object: were the reader first, the application made on this
                // thread would find itself on a foreign one, and window and key events would go
                // astray. Asking for this thread's object makes it the first.
                QThread::currentThread();
                reader = std::thread(read);
            } else {
                read();
            }
        });
    }
};

ProcessTable& processTable()
{
    static ProcessTable table;
    return table;
}

} // namespace

const TranslationCatalog::Table& TranslationCatalog::entries()
{
    ProcessTable& process = processTable();
    process.start(false);
    return process.table.get();
}

void TranslationCatalog::preload()
{
    processTable().start(true);
}

QString TranslationCatalog::fill(const QString& text, const QStringList& values)
{
    const QStringList pieces = text.split(QStringLiteral("%@"));
    if (pieces.size() != values.size() + 1)
        return text;
    QString out = pieces[0];
    for (qsizetype i = 0; i < values.size(); ++i)
        out += values[i] + pieces[i + 1];
    return out;
}

QString TranslationCatalog::contextKey(QStringView context, QStringView key)
{
    return context + QStringLiteral("::") + key;
}

QString TranslationCatalog::render(const Table& table, const LocalizedMessage& message, AppLanguage language,
                                   QStringView context)
{
    auto it = table.constEnd();
    if (!context.isEmpty())
        it = table.constFind(normalizedKey(contextKey(context, message.key)));
    if (it == table.constEnd())
        it = table.constFind(normalizedKey(message.key));
    const QString text = it == table.constEnd() ? message.key : (*it)[columnOf(language)];
    return fill(text, message.values);
}

QString TranslationCatalog::render(const LocalizedMessage& message, AppLanguage language, QStringView context)
{
    return render(entries(), message, language, context);
}

} // namespace kavel
