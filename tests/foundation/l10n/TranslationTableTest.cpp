// Guards the translation table: every key the code uses has a row, and every row is complete.
#include "foundation/l10n/TranslationCatalog.h"

#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Set by ctest for every test; kept out of the compiled code so that clones share build caches.
QString sourceDir()
{
    const QString dir = qEnvironmentVariable("KAVEL_SOURCE_DIR");
    EXPECT_FALSE(dir.isEmpty()) << "KAVEL_SOURCE_DIR is not set";
    return dir;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of one C++ u"..." literal body, with its escapes resolved.
QString unescapeLiteral(QStringView body)
{
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != u'\\' || i + 1 >= body.size()) {
            out += body[i];
            continue;
        }
        const QChar e = body[++i];
        switch (e.unicode()) {
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'u':
        case 'U': {
            const int len = e == u'u' ? 4 : 8;
            const uint cp = body.sliced(i + 1, len).toUInt(nullptr, 16);
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
            i += len;
            break;
        }
        default: out += e; break; // \" \\ \'
        }
    }
    return out;
}

struct KeyUse {
    QString key;
    QString where;
    // The context of an l10nIn call; empty for the others.
    QString context;
};

// Every key written as a literal in l10n(u"..."), l10nIn(u"context", u"..."), l10nMessage(u"..."),
// l10nCount(u"...", n) or l10nKey(u"...") in app/ and packages/.
std::vector<KeyUse> keysUsedInSource()
{
    static const QRegularExpression call(QStringLiteral(
        R"re(\bl10n(?:(?:Message|Key|Count)?\(|In\(\s*u"([^"\\]*)"\s*,)\s*((?:u"(?:[^"\\]|\\.)*"\s*)+))re"));
    static const QRegularExpression literal(QStringLiteral(R"re(u"((?:[^"\\]|\\.)*)")re"));
    std::vector<KeyUse> uses;
    for (const QString& folder : {QStringLiteral("/app"), QStringLiteral("/packages")}) {
        QDirIterator it(sourceDir() + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString text = QString::fromUtf8(readFile(path));
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                QString key;
                for (auto l = literal.globalMatch(match.captured(2)); l.hasNext();)
                    key += unescapeLiteral(l.next().captured(1));
                const int line = int(text.left(match.capturedStart()).count(u'\n')) + 1;
                uses.push_back({key, path.mid(sourceDir().size() + 1) + u':' + QString::number(line), match.captured(1)});
            }
        }
    }
    return uses;
}

struct TableRow {
    QStringList cells;
    int line = 0;
};

std::vector<TableRow> tableRows()
{
    std::vector<TableRow> rows;
    const QStringList lines = QString::fromUtf8(readFile(sourceDir() + QStringLiteral("/resources/Translations.tsv")))
                                  .split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || line.startsWith(QStringLiteral("//")))
            continue;
        rows.push_back({line.split(u'\t'), int(i) + 1});
    }
    return rows;
}

TEST(TranslationTable, EveryRowHasAllLanguagesAndMatchingPlaceholders)
{
    const auto rows = tableRows();
    ASSERT_FALSE(rows.empty());
    QSet<QString> keys;
    for (const TableRow& r : rows) {
        const QString where = QStringLiteral("Translations.tsv:") + QString::number(r.line);
        ASSERT_TRUE(r.cells.size() == 4 || r.cells.size() == 5) << where.toStdString() << " has " << r.cells.size()
                                                                  << " cells";
        EXPECT_FALSE(keys.contains(r.cells[0])) << where.toStdString() << ": duplicate key";
        keys.insert(r.cells[0]);
        const qsizetype placeholders = r.cells[0].count(QStringLiteral("%@"));
        for (qsizetype c = 0; c < r.cells.size(); ++c) {
            EXPECT_FALSE(r.cells[c].trimmed().isEmpty()) << where.toStdString() << ": empty cell " << c + 1;
            EXPECT_EQ(r.cells[c].count(QStringLiteral("%@")), placeholders)
                << where.toStdString() << ": cell " << c + 1 << " has another number of %@";
            EXPECT_FALSE(r.cells[c].contains(u'\r')) << where.toStdString();
        }
    }
}

// A row without a German cell shows its key in German: right for a German key, an untranslated
// text for an English one. Where a text stays as it stands, the row writes it in the German cell.
TEST(TranslationTable, AKeyWrittenInEnglishHasItsGermanText)
{
    const auto rows = tableRows();
    ASSERT_FALSE(rows.empty());
    for (const TableRow& r : rows) {
        if (r.cells.size() != 4)
            continue;
        EXPECT_NE(r.cells[0], r.cells[1]) << "Translations.tsv:" << r.line << ": \"" << r.cells[0].toStdString()
                                          << "\" has no German text";
    }
}

// The French texts address the user as the French desktop does, with "vous": no "tu", "toi",
// "ton", "ta", "tes", "te" or "t'" anywhere.
TEST(TranslationTable, TheFrenchTextsSayVous)
{
    static const QRegularExpression familiar(QStringLiteral(R"re((?<!\w)(?:(?:tu|toi|ton|ta|tes|te)(?!\w)|t['’](?=\w)))re"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::UseUnicodePropertiesOption);
    const auto rows = tableRows();
    ASSERT_FALSE(rows.empty());
    for (const TableRow& r : rows) {
        const QRegularExpressionMatch m = familiar.match(r.cells[2]);
        EXPECT_FALSE(m.hasMatch()) << "Translations.tsv:" << r.line << ": \"" << m.captured(0).toStdString() << "\" in \""
                                   << r.cells[2].toStdString() << '"';
    }
}

// The Polish texts call a reference an "odniesienie" everywhere, as the sidebar does (neither
// "odwołanie", which also reads as a cancellation, nor "odnośnik"), and address the user without
// a gender: no "-łeś"/"-łaś" past and no "bądź gotowy" for "you".
TEST(TranslationTable, ThePolishTextsSayOneWordForAReferenceAndAddressEveryone)
{
    static const QRegularExpression slips(QStringLiteral(R"re(odwoła\w*|odnośnik\w*|\w+ł(?:e|a)ś\b|(?:będziesz|bądź)\s+gotow\w*)re"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::UseUnicodePropertiesOption);
    const auto rows = tableRows();
    ASSERT_FALSE(rows.empty());
    for (const TableRow& r : rows) {
        const QRegularExpressionMatch m = slips.match(r.cells[3]);
        EXPECT_FALSE(m.hasMatch()) << "Translations.tsv:" << r.line << ": \"" << m.captured(0).toStdString() << "\" in \""
                                   << r.cells[3].toStdString() << '"';
    }
}

// A word written twice in a row is a slip ("Rückgängig rückgängig"), except where the language
// means it.
TEST(TranslationTable, NoTextRepeatsAWordBackToBack)
{
    static const QRegularExpression twice(QStringLiteral(R"re((?<![\w-])(\w+)\s+\1(?![\w-]))re"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::UseUnicodePropertiesOption);
    // French: "Tout le reste reste ouvert", the rest stays open.
    const QStringList meant{QStringLiteral("reste reste")};
    const auto rows = tableRows();
    ASSERT_FALSE(rows.empty());
    for (const TableRow& r : rows) {
        for (const QString& cell : r.cells) {
            for (auto m = twice.globalMatch(cell); m.hasNext();) {
                const QString words = m.next().captured(0);
                EXPECT_TRUE(meant.contains(words.toLower())) << "Translations.tsv:" << r.line << ": \""
                                                             << words.toStdString() << "\" in \"" << cell.toStdString() << '"';
            }
        }
    }
}

TEST(TranslationTable, EveryKeyTheCodeUsesHasARow)
{
    const TranslationCatalog::Table table =
        TranslationCatalog::parse(readFile(sourceDir() + QStringLiteral("/resources/Translations.tsv")));
    QSet<QString> ownKeys;
    for (const TableRow& r : tableRows())
        ownKeys.insert(QString(r.cells[0]).replace(QStringLiteral("\\n"), QStringLiteral("\n")).normalized(QString::NormalizationForm_C));
    const auto uses = keysUsedInSource();
    ASSERT_FALSE(uses.empty()) << "the scan found no catalogue key at all";
    // A key asked for in a context needs the row of that context, else the context is no use.
    for (const KeyUse& use : uses) {
        const QString key = use.context.isEmpty() ? use.key : TranslationCatalog::contextKey(use.context, use.key);
        EXPECT_TRUE(ownKeys.contains(key.normalized(QString::NormalizationForm_C)))
            << use.where.toStdString() << ": no row for \"" << key.toStdString() << '"';
    }
}

TEST(TranslationTable, IsBuiltIntoTheProgram)
{
    const auto rows = tableRows();
    ASSERT_FALSE(rows.empty());
    const TranslationCatalog::Row& row = TranslationCatalog::entries().value(rows.front().cells[0]);
    EXPECT_EQ(row[columnOf(AppLanguage::en)], rows.front().cells[1]);
    EXPECT_EQ(TranslationCatalog::render(LocalizedMessage(rows.front().cells[0]), AppLanguage::fr), rows.front().cells[2]);
}

} // namespace
} // namespace kavel
