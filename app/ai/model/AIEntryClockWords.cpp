/*
 * Turns spelled-out numbers of four languages into digits and supplies the word sets and pattern
 * pieces with which clocks are recognised. The number table is filled from hour words and composed
 * tens, then compiled into one alternation whose matches are looked up in the same table. Text has
 * to arrive folded, with hyphens already turned into spaces, because entries are compared letter
 * by letter. The tables are function-local statics, built on first use and only read afterwards. A
 * word may sit in several sets, so its meaning is left to the caller's context.
 */
#include "ai/model/AIEntryClockWords.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace kavel {

namespace AIEntryClockWords {

// Nothing is folded here: a word passed with a capital or an accent would never equal a folded
// token.
QSet<QString> setOf(std::initializer_list<const char16_t*> words)
{
    QSet<QString> set;
    for (const char16_t* word : words)
        set.insert(QString::fromUtf16(word));
    return set;
}

namespace {

// Joins the pieces as they are, unescaped, since they hold pattern syntax such as "heures?". The
// result has no group of its own, so a caller has to wrap it in "(?:...)" before adding an anchor
// or "\b", which would otherwise bind to the first or last piece only.
QString alternation(std::initializer_list<std::initializer_list<const char16_t*>> lists)
{
    QStringList pieces;
    for (const auto& list : lists) {
        for (const char16_t* piece : list)
            pieces.append(QString::fromUtf16(piece));
    }
    return pieces.join(u'|');
}

// The units after a clock's number and before it, and the day halves, as pattern pieces.
constexpr std::initializer_list<const char16_t*> unitsAfter{u"uhr", u"o[’']?clock", u"heures?", u"h"};
// These stay plain words without pattern syntax, because isUnitBefore compares them literally as
// well.
constexpr std::initializer_list<const char16_t*> unitsBefore{u"godzina", u"godzinie", u"godz"};
// Multi-word pieces have a space where the written form may have a hyphen ("apres midi"), so
// hyphens must be replaced before matching. "po[lł]udniu" matches whether or not the folding
// turned "ł" into "l".
constexpr std::initializer_list<const char16_t*> evenings{
    u"pm", u"nachmittags", u"abends", u"du soir", u"de l[’']\\s*apres midi", u"po po[lł]udniu", u"wieczorem",
    u"in the afternoon", u"in the evening"};
// Dotted forms such as "a.m." are not covered here; frenchHoursAreClock adds its own piece for
// them.
constexpr std::initializer_list<const char16_t*> mornings{u"am", u"morgens", u"vormittags", u"du matin", u"rano",
                                                          u"in the morning"};

} // namespace

// Fills the number table first and compiles the pattern last, because the pattern is made from the
// table's keys: an entry added after that would be known to isWord but never replaced.
NumberWords::NumberWords()
{
    // The row index is the number itself, so rows must stay in order. The columns are German,
    // English, French and Polish, and the code below reads them by position: 0 to 2 for composing
    // larger numbers, 3 for the ordinals.
    static const std::array<std::array<const char16_t*, 4>, 25> hours{{
        {u"null", u"zero", u"zero", u"zero"},
        {u"eins", u"one", u"une", u"pierwsza"},
        {u"zwei", u"two", u"deux", u"druga"},
        {u"drei", u"three", u"trois", u"trzecia"},
        {u"vier", u"four", u"quatre", u"czwarta"},
        {u"funf", u"five", u"cinq", u"piata"},
        {u"sechs", u"six", u"six", u"szosta"},
        {u"sieben", u"seven", u"sept", u"siodma"},
        {u"acht", u"eight", u"huit", u"osma"},
        {u"neun", u"nine", u"neuf", u"dziewiata"},
        {u"zehn", u"ten", u"dix", u"dziesiata"},
        {u"elf", u"eleven", u"onze", u"jedenasta"},
        {u"zwolf", u"twelve", u"douze", u"dwunasta"},
        {u"dreizehn", u"thirteen", u"treize", u"trzynasta"},
        {u"vierzehn", u"fourteen", u"quatorze", u"czternasta"},
        {u"funfzehn", u"fifteen", u"quinze", u"pietnasta"},
        {u"sechzehn", u"sixteen", u"seize", u"szesnasta"},
        {u"siebzehn", u"seventeen", u"dix sept", u"siedemnasta"},
        {u"achtzehn", u"eighteen", u"dix huit", u"osiemnasta"},
        {u"neunzehn", u"nineteen", u"dix neuf", u"dziewietnasta"},
        {u"zwanzig", u"twenty", u"vingt", u"dwudziesta"},
        {u"einundzwanzig", u"twenty one", u"vingt et un", u"dwudziesta pierwsza"},
        {u"zweiundzwanzig", u"twenty two", u"vingt deux", u"dwudziesta druga"},
        {u"dreiundzwanzig", u"twenty three", u"vingt trois", u"dwudziesta trzecia"},
        {u"vierundzwanzig", u"twenty four", u"vingt quatre", u"dwudziesta czwarta"},
    }};
    for (int n = 0; n < int(hours.size()); ++n) {
        for (const char16_t* word : hours[size_t(n)])
            add(QString::fromUtf16(word), n);
        // "zero" is every language's, and may count minutes.
        if (n > 0)
            m_ordinals.insert(QString::fromUtf16(hours[size_t(n)][3]));
    }
    // Forms the table has no column for: articles, inflected Polish hours, and the tens above 24.
    // A plain twenty is already row 20.
    const std::pair<const char16_t*, int> singles[] = {
        {u"ein", 1}, {u"einer", 1}, {u"un", 1}, {u"osmej", 8}, {u"dwunastej", 12}, {u"dreissig", 30},
        {u"vierzig", 40}, {u"funfzig", 50}, {u"thirty", 30}, {u"forty", 40}, {u"fifty", 50},
        {u"trente", 30}, {u"quarante", 40}, {u"cinquante", 50}};
    for (const auto& [word, n] : singles)
        add(QString::fromUtf16(word), n);
    const std::pair<const char16_t*, int> germanTens[] = {
        {u"zwanzig", 20}, {u"dreissig", 30}, {u"vierzig", 40}, {u"funfzig", 50}};
    const std::pair<const char16_t*, int> englishTens[] = {
        {u"twenty", 20}, {u"thirty", 30}, {u"forty", 40}, {u"fifty", 50}};
    const std::pair<const char16_t*, int> frenchTens[] = {
        {u"vingt", 20}, {u"trente", 30}, {u"quarante", 40}, {u"cinquante", 50}};
    for (int unit = 1; unit <= 9; ++unit) {
        // German puts the unit first in one word and drops the "s" of "eins": unit 1 with
        // "vierzig" gives "einundvierzig", 41, and unit 3 gives "dreiundvierzig", 43.
        const QString german = unit == 1 ? QStringLiteral("ein") : QString::fromUtf16(hours[size_t(unit)][0]);
        for (const auto& [ten, value] : germanTens)
            add(german + u"und" + QString::fromUtf16(ten), value + unit);
        // Repeats some table rows, such as "twenty one"; the insert replaces the value with the
        // same one, 21.
        for (const auto& [ten, value] : englishTens)
            add(QString::fromUtf16(ten) + u' ' + QString::fromUtf16(hours[size_t(unit)][1]), value + unit);
        // "vingt et un", "trente-deux" (its hyphen is a space by now), "cinquante neuf".
        const QString french = unit == 1 ? QStringLiteral("et un") : QString::fromUtf16(hours[size_t(unit)][2]);
        for (const auto& [ten, value] : frenchTens)
            add(QString::fromUtf16(ten) + u' ' + french, value + unit);
    }
    // Only the feminine forms go into the minute set: "trente et une" becomes 31 with the mark,
    // while "trente et un" becomes a bare 31.
    for (const auto& [ten, value] : frenchTens) {
        const QString feminine = QString::fromUtf16(ten) + u" et une";
        add(feminine, value + 1);
        m_minutes.insert(feminine);
    }
    m_articles = {QStringLiteral("ein"), QStringLiteral("einer"), QStringLiteral("un"), QStringLiteral("une")};
    // These two inflected hours are not in the Polish column, so the loop over the table did not
    // mark them.
    m_ordinals.insert(QStringLiteral("osmej"));
    m_ordinals.insert(QStringLiteral("dwunastej"));

    // Longest entries first: an alternation tries them in order at each position, so "vingt et
    // un" is read before "vingt" and "un" could be.
    QStringList entries = m_numbers.keys();
    // The alphabetical tie-break makes the pattern the same on every run, as the key order of a
    // QHash is unspecified.
    std::sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    // Grouped by their first letter, in that order within each group: only one group can match
    // at a position, and the alternation skips the others at their first letter.
    QStringList groups;
    // The first entry with a new letter gathers all entries with that letter, and later ones find
    // their group present. "zwolf" and "zwei" thus end up as "z(?:...|wolf|...|wei|...)", still
    // longest first.
    for (const QString& entry : entries) {
        const QChar first = entry.front();
        if (std::any_of(groups.begin(), groups.end(), [&](const QString& g) { return g.front() == first; }))
            continue;
        QStringList rests;
        for (const QString& other : entries) {
            if (other.front() == first)
                rests.append(QRegularExpression::escape(other.sliced(1)));
        }
        groups.append(QString(first) + u"(?:" + rests.join(u'|') + u')');
    }
    // The word boundaries keep "acht" from matching inside "nacht" and "sept" inside "septembre".
    m_pattern = std::make_unique<AIEntryPattern>(QStringLiteral("\\b(?:") + groups.join(u'|') + QStringLiteral(")\\b"));
}

NumberWords::~NumberWords() = default;

// Records the whole entry for the lookup and its single words for isWord and mayHold. "vingt et
// un" therefore makes "et" a number word too, which callers of isWord have to allow for.
void NumberWords::add(const QString& entry, int n)
{
    m_numbers.insert(entry, n);
    for (const QString& word : entry.split(u' '))
        m_words.insert(word);
}

// A cheap test that spares most texts the pattern. It compares whole runs of a to z, which
// suffices because the entries consist of such words and spaces. True is only a maybe: a lone "et"
// passes, though no entry matches it.
bool NumberWords::mayHold(const QString& text) const
{
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] < u'a' || text[i] > u'z') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && text[i] >= u'a' && text[i] <= u'z')
            ++i;
        if (m_words.contains(QStringView(text).sliced(start, i - start).toString()))
            return true;
    }
    return false;
}

// Copies the text between matches unchanged and writes digits for each match: "um ein uhr" becomes
// "um 1", the article mark, then " uhr". Lengths change, so positions in the result don't apply to
// the input.
QString NumberWords::replace(const QString& text) const
{
    if (!mayHold(text))
        return text;
    const std::vector<AIEntryPattern::Match> matches = m_pattern->findAll(text);
    if (matches.empty())
        return text;
    QString out;
    qsizetype at = 0;
    for (const AIEntryPattern::Match& m : matches) {
        const QString entry = text.sliced(m.start, m.length());
        out += QStringView(text).sliced(at, m.start - at);
        // The matched text must be a key exactly as it stands, since a missing key would silently
        // give 0, which is also the value of "zero".
        out += QString::number(m_numbers.value(entry));
        // The three sets share no entry, so a number gets at most one mark and the order of these
        // tests doesn't matter.
        if (m_articles.contains(entry))
            out += articleMark;
        else if (m_ordinals.contains(entry))
            out += ordinalMark;
        else if (m_minutes.contains(entry))
            out += minuteMark;
        at = m.end;
    }
    out += QStringView(text).sliced(at);
    return out;
}

const NumberWords& numberWords()
{
    static const NumberWords table;
    return table;
}

const BoundWords& boundWords()
{
    static const BoundWords words = [] {
        BoundWords w;
        w.start = setOf({u"von", u"ab", u"um", u"from", u"at", u"de", u"od", u"zwischen", u"between", u"entre", u"miedzy"});
        w.end = setOf({u"bis", u"until", u"to", u"a", u"do"});
        w.conjunction = setOf({u"und", u"and", u"et", u"a"});
        w.between = setOf({u"zwischen", u"between", u"entre", u"miedzy"});
        // "to" is also an end word: "ten to twelve" counts minutes, "9 to 11" is a range. Likewise
        // "a" is both an end word and a conjunction.
        w.minute = setOf({u"nach", u"vor", u"past", u"to"});
        w.frenchClock = setOf({u"vers", u"des", u"avant", u"apres", u"de", u"entre"});
        w.frenchLength = setOf({u"pendant", u"pour", u"durant"});
        w.opening = setOf({u"start", u"starts", u"started", u"starting", u"begin", u"begins", u"began", u"beginning",
                           u"beginn", u"beginnt", u"begonnen", u"anfang", u"debut", u"commence", u"poczatek",
                           u"zaczynam", u"zaczalem", u"zaczelam"});
        w.closing = setOf({u"finish", u"finishes", u"finished", u"finishing", u"ended", u"ende", u"endet", u"fin",
                           u"termine", u"koniec", u"konczy", u"skonczylem", u"skonczylam"});
        // The between words come in through the start set, which contains them. "at" is also a
        // start word, so it can only be taken out after the union.
        w.stop = w.start + w.end + w.conjunction;
        w.stop.remove(QStringLiteral("at"));
        return w;
    }();
    return words;
}

const QString& unitPattern()
{
    static const QString pattern = alternation({unitsAfter, unitsBefore});
    return pattern;
}

const QString& eveningPattern()
{
    static const QString pattern = alternation({evenings});
    return pattern;
}

const QString& morningPattern()
{
    static const QString pattern = alternation({mornings});
    return pattern;
}

const QString& clockEndPattern()
{
    // Leaves out the units before a number, unlike unitPattern: "godz" announces a clock and can't
    // end one.
    static const QString pattern = alternation({unitsAfter, evenings, mornings});
    return pattern;
}

bool isUnitBefore(const QString& word)
{
    return std::any_of(unitsBefore.begin(), unitsBefore.end(), [&](const char16_t* unit) { return word == unit; });
}

// Expects a folded word and judges it alone, so "may" and "march" count even as verbs, and "sept"
// is also the French seven. Names shared between languages are listed once: "april", "august",
// "september" and "november" stand under German but serve English too.
bool isMonth(const QString& word)
{
    static const QSet<QString> months = setOf({
        // German
        u"januar", u"janner", u"februar", u"marz", u"april", u"mai", u"juni", u"juli", u"august", u"september",
        u"oktober", u"november", u"dezember", u"mrz", u"okt", u"dez",
        // English
        u"january", u"february", u"march", u"may", u"june", u"july", u"october", u"december", u"jan", u"feb",
        u"mar", u"apr", u"jun", u"jul", u"aug", u"sep", u"sept", u"oct", u"nov", u"dec",
        // French
        u"janvier", u"fevrier", u"mars", u"avril", u"juin", u"juillet", u"aout", u"septembre", u"octobre",
        u"novembre", u"decembre", u"janv", u"fevr", u"fev", u"avr", u"juil",
        // Polish, in the nominative and the genitive of a date; of the abbreviations not those that
        // are words too ("sie", "lis").
        u"styczen", u"stycznia", u"luty", u"lutego", u"marzec", u"marca", u"kwiecien", u"kwietnia", u"maj",
        u"maja", u"czerwiec", u"czerwca", u"lipiec", u"lipca", u"sierpien", u"sierpnia", u"wrzesien", u"wrzesnia",
        u"pazdziernik", u"pazdziernika", u"listopad", u"listopada", u"grudzien", u"grudnia", u"sty", u"lut", u"kwi",
        u"cze", u"lip", u"wrz", u"paz", u"gru",
    });
    return months.contains(word);
}

} // namespace AIEntryClockWords

} // namespace kavel
