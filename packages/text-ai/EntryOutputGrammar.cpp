#include "text-ai/EntryOutputGrammar.h"

#include "foundation/core/Json.h"
#include "foundation/core/Unicode.h"

#include <algorithm>
#include <vector>

namespace kavel {

namespace {

// Every line but the last ends in a line feed; the last names the duration, whose alternatives
// follow directly.
constexpr char16_t fixedPart[] =
    uR"(root ::= "{\"entries\":[" (row ("," row)*)? "]" (",\"projectReferences\":[" (string ("," string)*)? "]")? "}")"
    u"\n"
    uR"(row ::= "[" date "," string "," string "," boundary "," boundary "," duration "]")"
    u"\n"
    uR"(date ::= "\"" [0-9]{4} "-" [0-9]{2} "-" [0-9]{2} "\"")"
    u"\n"
    uR"(string ::= "\"" character* "\"")"
    u"\n"
    uR"(character ::= [^"\\\x00-\x1f] | "\\" (["\\/bfnrt] | "u" [0-9a-fA-F]{4}))"
    u"\n"
    uR"(boundary ::= string | "null")"
    u"\n"
    u"duration ::= ";

// A GBNF literal matching `text` exactly. The grammar notation knows no `\/`, so a slash stays
// as itself.
QString grammarLiteral(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"')
            out += QStringLiteral("\\\"");
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out + u'"';
}

} // namespace

QString EntryOutputGrammar::jsonString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'/': out += QStringLiteral("\\/"); break;
        case u'\b': out += QStringLiteral("\\b"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

QString EntryOutputGrammar::make(const QString& input)
{
    const QJsonObject root = json::asObject(json::parse(input.toUtf8()), "entry input");
    const std::vector<QString> phrases = json::readList<QString>(
        json::required(root, QLatin1StringView("durationPhrases")),
        [](const QJsonValue& v) { return json::requireString(json::asObject(v, "duration phrase"), QLatin1StringView("text")); },
        "durationPhrases");

    // Canonically equivalent phrases count once; the composed forms' scalar order makes the text
    // the same for the same set.
    std::vector<std::pair<QString, QString>> distinct; // composed form, phrase
    for (const QString& phrase : phrases) {
        const QString composed = unicode::nfc(phrase);
        if (std::none_of(distinct.begin(), distinct.end(), [&](const auto& d) { return d.first == composed; }))
            distinct.emplace_back(composed, phrase);
    }
    std::stable_sort(distinct.begin(), distinct.end(),
                     [](const auto& a, const auto& b) { return unicode::codePointLess(a.first, b.first); });

    QString grammar = QString::fromUtf16(fixedPart) + QStringLiteral("\"null\"");
    for (const auto& [composed, phrase] : distinct)
        grammar += QStringLiteral(" | ") + grammarLiteral(jsonString(phrase));
    return grammar;
}

} // namespace kavel
