#include "ai/model/AIEntryQuantities.h"

#include "ai/model/AIEntryClockNeighbours.h"
#include "ai/model/AIEntryClockWords.h"
#include "ai/model/AIEntryPattern.h"
#include "foundation/core/Unicode.h"

#include <QSet>

#include <unicode/ucurr.h>
#include <unicode/uenum.h>

#include <algorithm>

namespace kavel {

namespace AIEntryQuantities {

namespace {

using AIEntryClockTokens::isDigits;
using AIEntryClockTokens::Token;

// The symbols of measures as written, every prefix with every unit: "kHz", "mA", "MB", "µs".
// Case tells them apart from words ("Ms", "hm"), so they are compared as written.
struct Symbols {
    QSet<QString> written;
    // Those without a vowel, which no word of the four languages spells, in any case ("kg",
    // "KM", "gb", "khz").
    QSet<QString> folded;
};

const Symbols& symbols()
{
    static const Symbols table = [] {
        Symbols s;
        const char16_t* const prefixes[] = {u"",  u"k", u"M", u"G", u"T", u"P", u"m",
                                            u"µ", u"μ", u"n", u"c", u"d", u"h"};
        const char16_t* const units[] = {u"m", u"g",   u"s",  u"l",  u"L",   u"t",   u"Hz",  u"W",   u"Wh", u"V",
                                         u"A", u"Ah",  u"B",  u"b",  u"bit", u"bps", u"Pa",  u"bar", u"J",  u"N",
                                         u"K", u"mol", u"lm", u"lx", u"Ω",   u"eV",  u"cal", u"F",   u"C"};
        for (const char16_t* prefix : prefixes) {
            for (const char16_t* unit : units)
                s.written.insert(QString::fromUtf16(prefix) + QString::fromUtf16(unit));
        }
        for (const char16_t* binary : {u"Ki", u"Mi", u"Gi", u"Ti", u"K"}) {
            for (const char16_t* unit : {u"B", u"b", u"bit"})
                s.written.insert(QString::fromUtf16(binary) + QString::fromUtf16(unit));
        }
        // Combinations that are words or titles.
        for (const char16_t* word : {u"Ms", u"hm", u"dam", u"Pam"})
            s.written.remove(QString::fromUtf16(word));
        for (const QString& symbol : std::as_const(s.written)) {
            const QString lower = symbol.toLower();
            if (lower.size() >= 2 &&
                std::none_of(lower.begin(), lower.end(), [](QChar c) { return QStringView(u"aeiouy").contains(c); }))
                s.folded.insert(lower);
        }
        return s;
    }();
    return table;
}

// Unit, currency and multiplier words of the four languages by their stems, with the endings of
// their inflections: folded, as the word form has them.
const AIEntryPattern& unitWords()
{
    static const AIEntryPattern pattern(QStringLiteral(
        u"^(?:"
        // Measures with any metric prefix: "Kilometern", "millilitres", "centymetrów", "kWh".
        u"(?:kilo|mega|giga|tera|peta|milli|mili|mikro|micro|zenti|centi|centy|dezi|deci|decy|nano|hekto|hecto|"
        u"quadrat|kubik)?(?:meter|metre|metr|gramm|gram|liter|litre|litr|watt|wat|volt|wolt|hertz|herc|byte|bajt|"
        u"octet|oktet|bit|joule|dzul|pascal|newton|ampere|amper|tonne|tonn|kalorie|calorie|kalori|sekunde|sekund|"
        u"second|"
        u"seconde)(?:e|en|er|ern|es|s|n|a|y|i|ie|ow|ami|ach|u|om)?"
        // Temperatures, shares.
        u"|grad|grade|degrees?|degres?|stopien|stopnie|stopni|celsius|fahrenheit|kelvin"
        u"|prozent|percent|pourcents?|procent(?:y|ow|a)?|promille|promil"
        // Currencies written out or as codes.
        u"|euros?|eur|cents?|centimes?|centy|centow|dollars?|dolar(?:y|ow|a)?|usd|pfund|pounds?|livres?|"
        u"funt(?:y|ow|a)?|franken|francs?|frank(?:i|ow|a)?|chf|zlot(?:y|e|ych)|złot(?:y|e|ych)|zl|zł|pln|gbp|"
        u"grosz(?:y|e)?|yen|yuan|rupees?|bucks?|dinars?"
        // Multipliers.
        u"|millions?|millionen|milliarden?|milliards?|billions?|billionen|billiarden?|milion(?:y|ow|a)?|"
        u"miliard(?:y|ow|a)?|bilion(?:y|ow|a)?|tausend|thousands?|mille|milliers?|tysiac(?:e|a)?|tysiecy|hundert|"
        u"hundred|lakhs?|crores?|mio|mrd|mld|mln|tsd|tys|bn|x"
        // Spans of time: a number of days or years counts them, though a range word stands before
        // it ("bis 5 Tage", "de 3 à 5 ans", "do 2 lat"); a clock's own words are no unit here.
        u"|tag|tage|tagen|tages|tg|woche|wochen|monat|monate|monaten|monats|jahr|jahre|jahren|jahres|stunde|"
        u"stunden|std|stdn|minute|minuten|minutes|min|mins|sek|sec|secs|"
        u"days?|weeks?|wks?|months?|years?|yrs?|hours?|hrs?|"
        u"jours?|semaines?|sem|mois|ans|annees?|"
        u"dzien|dni|dnia|dniach|tydzien|tygodnie|tygodni|tygodnia|tyg|miesiac|miesiace|miesiecy|miesiaca|mies|rok|"
        u"roku|lata|lat|latach|godz|godzin|godziny|minuta|minuty|minut"
        // Lengths, weights, rates and counts of their own kind.
        u"|zoll|inch(?:es)?|pouces?|fuss|feet|foot|ft|pieds?|meilen?|miles?|yards?|jard(?:y|ow)?|unzen?|ounces?|oz|"
        u"lbs?|mph|kmh|rpm|fps|dpi|ppi|bpm|kcal|ccm|qm|px|pixels?|piksel(?:e|i|a)?|stuck|stueck|pieces?|pcs|stk|szt|"
        u"sztuk(?:i|a)?"
        u")$"));
    return pattern;
}

// The ISO 4217 codes of every currency ICU knows, current and past ("CHF", "EUR", "PLN"), as they are
// written: in capitals.
bool isCurrencyCode(QStringView written)
{
    static const QSet<QString> codes = [] {
        QSet<QString> set;
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration* all = ucurr_openISOCurrencies(UCURR_ALL, &status);
        int32_t length = 0;
        while (const char* code = U_SUCCESS(status) ? uenum_next(all, &length, &status) : nullptr)
            set.insert(QString::fromLatin1(code, length));
        uenum_close(all);
        return set;
    }();
    return written.size() == 3 &&
           std::all_of(written.begin(), written.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }) &&
           codes.contains(written.toString());
}

bool isSuperscriptOrFraction(QChar c)
{
    return c.category() == QChar::Number_Other;
}

// A sign that makes the number before it a quantity: a currency, a share, degrees, a product, a
// prime, a superscript or a vulgar fraction ("20 %", "40°C", "5 €", "3×", "2 ½").
bool isSignAfter(QChar c)
{
    return c.category() == QChar::Symbol_Currency || QStringView(u"%‰‱°℃℉×′″").contains(c) ||
           isSuperscriptOrFraction(c);
}

bool isSignBefore(QChar c)
{
    return c == u'@' || c == u'#' || c.category() == QChar::Symbol_Currency;
}

// Digit tokens joined by "." or "," without space, or number words in a row: "19,99", "3.8.1",
// "9.30", "15", "1.5x", "drei", "vingt-cinq".
struct NumberRun {
    qsizetype first = 0;
    qsizetype last = 0;
    // Written as a decimal or a version, never as a clock: with a comma, with more than one dot,
    // with a dot before other than two digits ("2.4", "1.000"), or with letters after the digits
    // other than a day half ("1.5x", "2.5h", "9.30Uhr"; "10.15am" stays a clock).
    bool decimal = false;
    // Written as a clock with a comma, an hour and two digits of minutes ("9,30"), and a clock where
    // a clock word follows ("14,15 Uhr" is 14:15) or it starts a range whose end is one ("9,30" of
    // "von 9,30 bis 10,15 Uhr").
    bool commaShape = false;
    bool commaClock = false;
    // A unit written onto the digits: "3kg", "5min", "3x"; "3pm", "9h" and "14h30" are clocks.
    bool glued = false;
};

qsizetype leadingDigits(QStringView word)
{
    return std::find_if(word.begin(), word.end(), [](QChar c) { return c < u'0' || c > u'9'; }) - word.begin();
}

QStringView gapBefore(QStringView text, const std::vector<Token>& tokens, qsizetype t)
{
    return text.sliced(tokens[size_t(t - 1)].end, tokens[size_t(t)].start - tokens[size_t(t - 1)].end);
}

bool isClockWord(const QString& word)
{
    return word == u"uhr" || word == u"h";
}

std::vector<NumberRun> numberRuns(QStringView text, const std::vector<Token>& tokens)
{
    static const AIEntryPattern dayHalf(QStringLiteral(u"(?i)^(?:[ap]m|[ap]\\.\\s*m)(?![\\p{L}\\p{N}])"));
    const auto& numberWords = AIEntryClockWords::numberWords();
    const qsizetype count = qsizetype(tokens.size());
    std::vector<NumberRun> runs;
    for (qsizetype t = 0; t < count; ++t) {
        const QString& word = tokens[size_t(t)].word;
        if (!isDigits(word)) {
            const QStringView written =
                text.sliced(tokens[size_t(t)].start, tokens[size_t(t)].end - tokens[size_t(t)].start);
            const qsizetype digits = leadingDigits(written);
            if (digits > 0 && digits < written.size() && isUnitWord(written.sliced(digits))) {
                runs.push_back({.first = t, .last = t, .glued = true});
                continue;
            }
            if (!numberWords.isWord(word) || word == u"et" || word == u"und")
                continue;
            NumberRun run{t, t};
            while (run.last + 1 < count && numberWords.isWord(tokens[size_t(run.last + 1)].word) &&
                   unicode::trimmed(gapBefore(text, tokens, run.last + 1)).remove(u'-').isEmpty())
                ++run.last;
            runs.push_back(run);
            t = run.last;
            continue;
        }
        NumberRun run{t, t};
        while (run.last + 1 < count) {
            const Token& next = tokens[size_t(run.last + 1)];
            const qsizetype digits = leadingDigits(next.word);
            const QStringView gap = gapBefore(text, tokens, run.last + 1);
            if (digits == 0 || (gap != u"." && gap != u","))
                break;
            ++run.last;
            const bool lettered = digits < next.word.size();
            run.commaShape = gap == u"," && run.last == run.first + 1 && word.size() <= 2 && word.toInt() <= 24 &&
                             digits == 2 && !lettered && next.word.toInt() <= 59;
            run.commaClock = run.commaShape && run.last + 1 < count && isClockWord(tokens[size_t(run.last + 1)].word) &&
                             unicode::trimmed(gapBefore(text, tokens, run.last + 1)).isEmpty();
            run.decimal = run.decimal || (gap == u"," && !run.commaClock) || run.last > run.first + 1 || digits != 2 ||
                          (lettered && !dayHalf.matches(text.sliced(next.start + digits)));
            // Letters end the number.
            if (lettered)
                break;
        }
        runs.push_back(run);
        t = run.last;
    }
    return runs;
}

bool isRangeWord(const QString& word)
{
    return AIEntryClockWords::boundWords().end.contains(word) || word == u"au";
}

} // namespace

bool isUnitWord(QStringView written)
{
    if (written.isEmpty())
        return false;
    // "m²", "km³".
    if (written.size() >= 2 && isSuperscriptOrFraction(written.back()))
        return true;
    const QString folded = unicode::stripDiacriticsAndFold(written);
    // The day halves and hours spell symbols too ("pm", "Am", "h").
    if (folded == u"am" || folded == u"pm" || folded == u"h")
        return false;
    const Symbols& table = symbols();
    if (table.written.contains(written.toString()) || table.folded.contains(folded) || isCurrencyCode(written))
        return true;
    return unitWords().matches(folded);
}

void mark(QStringView text, std::vector<Token>& tokens)
{
    static const QSet<QString> versionWords{QStringLiteral("version"), QStringLiteral("versions"),
                                            QStringLiteral("wersja"), QStringLiteral("wersji"),
                                            QStringLiteral("wersje")};
    // A fraction, or the whole number of a mixed one: "1/2", "3 1/2 cups", "bis 2 1/2 Meter".
    static const AIEntryPattern numeratorAfter(QStringLiteral(u"^\\s*/\\s*\\d"));
    static const AIEntryPattern denominatorBefore(QStringLiteral(u"\\d\\s*/\\s*$"));
    static const AIEntryPattern mixedAfter(QStringLiteral(u"^\\s+\\d{1,3}\\s*/\\s*\\d{1,3}(?!\\d)"));
    static const AIEntryPattern clockEnd(QStringLiteral(u"^\\s*(?:") + AIEntryClockWords::clockEndPattern() +
                                         QStringLiteral(u")\\b"));
    static const AIEntryPattern dash(QStringLiteral(u"^\\s*[-–—]\\s*$"));
    constexpr qsizetype lookAhead = 32;
    const qsizetype count = qsizetype(tokens.size());
    const auto after = [&](qsizetype t) {
        return text.sliced(tokens[size_t(t)].end).first(std::min(lookAhead, text.size() - tokens[size_t(t)].end));
    };
    const auto signAfter = [&](qsizetype t) {
        const QStringView rest = after(t);
        qsizetype i = 0;
        while (i < rest.size() && i < 2 && unicode::isWhitespace(rest[i].unicode()))
            ++i;
        return i < rest.size() && isSignAfter(rest[i]);
    };
    const auto signBefore = [&](qsizetype start) {
        if (start > 0 && isSignBefore(text[start - 1]))
            return true;
        return start > 1 && text[start - 1] == u' ' && text[start - 2].category() == QChar::Symbol_Currency;
    };
    const auto written = [&](qsizetype t) {
        return text.sliced(tokens[size_t(t)].start, tokens[size_t(t)].end - tokens[size_t(t)].start);
    };
    const auto unitAfter = [&](qsizetype t) {
        if (t + 1 >= count || !unicode::trimmed(gapBefore(text, tokens, t + 1)).isEmpty())
            return false;
        const Token& next = tokens[size_t(t + 1)];
        if (isUnitWord(written(t + 1)))
            return true;
        // "5 pour cent", "5 per cent".
        return (next.word == u"pour" || next.word == u"per") && t + 2 < count && tokens[size_t(t + 2)].word == u"cent";
    };

    // What may stand beside a clock's number is a closed set (AIEntryClockNeighbours); any other
    // word after a bare number is what it counts ("bis 12 Seiten", "up to 4 tickets", "do 5 osób").
    // A clock preposition says the number is a clock though a noun follows ("um 9 Daily"), as does
    // a clock word or minute form before it ("9 Uhr 30", "Viertel nach 9").
    static const QSet<QString> hourBefore{QStringLiteral("uhr"),  QStringLiteral("h"),
                                          QStringLiteral("heure"), QStringLiteral("heures"),
                                          QStringLiteral("halb"), QStringLiteral("nach"),
                                          QStringLiteral("vor"),  QStringLiteral("past")};
    const auto clockBefore = [&](qsizetype t) {
        if (t == 0)
            return false;
        const QString& previous = tokens[size_t(t - 1)].word;
        if (AIEntryClockNeighbours::isClockPreposition(previous) || hourBefore.contains(previous) ||
            AIEntryClockWords::isUnitBefore(previous))
            return true;
        // "quarter to 9", "Viertel vor 9".
        return previous == u"to" && t >= 2 &&
               (tokens[size_t(t - 2)].word == u"quarter" || tokens[size_t(t - 2)].word == u"half");
    };
    const auto countedAfter = [&](qsizetype t) {
        if (t + 1 >= count || !unicode::trimmed(gapBefore(text, tokens, t + 1)).isEmpty() || clockBefore(t))
            return false;
        const Token& next = tokens[size_t(t + 1)];
        return !next.word.isEmpty() && !next.word.front().isDigit() &&
               !AIEntryClockNeighbours::mayFollow(next.word, written(t + 1));
    };
    // A unit joined by a hyphen is an adjective of what is counted ("12-seitiger", "2-godzinnego",
    // "4-hour"), and so is a number whose hyphen waits for the unit of the next ("3- to 4-hour").
    static const AIEntryPattern suspendedHyphen(QStringLiteral(u"^-\\s+$"));
    const auto compoundAfter = [&](qsizetype t) {
        if (t + 1 >= count)
            return false;
        const QStringView gap = gapBefore(text, tokens, t + 1);
        const Token& next = tokens[size_t(t + 1)];
        if (next.word.isEmpty() || next.word.front().isDigit())
            return false;
        if (suspendedHyphen.matches(gap))
            return true;
        return gap == u"-" && !AIEntryClockNeighbours::mayFollow(next.word, written(t + 1));
    };
    // A noun before the number numbers it: "Seite 10 bis 12", "week 12 to 14", "Zimmer 3 bis 5".
    const auto namedBefore = [&](qsizetype t) {
        if (t == 0 || !AIEntryClockNeighbours::namesNumber(tokens[size_t(t - 1)].word))
            return false;
        const QString gap = unicode::trimmed(gapBefore(text, tokens, t));
        return gap.isEmpty() || gap == u".";
    };

    // A currency code before the number: "CHF 5", "EUR 10 bis 12".
    const auto codeBefore = [&](qsizetype t) {
        if (t == 0 || !unicode::trimmed(gapBefore(text, tokens, t)).isEmpty())
            return false;
        const Token& code = tokens[size_t(t - 1)];
        return isCurrencyCode(text.sliced(code.start, code.end - code.start));
    };

    std::vector<NumberRun> runs = numberRuns(text, tokens);
    // A range word or a dash between two runs joins them, as does the conjunction of a range
    // that a between word opens; a side with a clock's unit or day half stays a clock.
    const auto& bounds = AIEntryClockWords::boundWords();
    const auto joined = [&](size_t a, size_t b) {
        const qsizetype from = runs[a].last;
        const qsizetype to = runs[b].first;
        if (to == from + 1)
            return dash.matches(gapBefore(text, tokens, to));
        if (to != from + 2 || !unicode::trimmed(gapBefore(text, tokens, from + 1)).isEmpty() ||
            !unicode::trimmed(gapBefore(text, tokens, to)).isEmpty())
            return false;
        const QString& word = tokens[size_t(from + 1)].word;
        if (isRangeWord(word))
            return true;
        const qsizetype opener = runs[a].first - 1;
        return bounds.conjunction.contains(word) && opener >= 0 && bounds.between.contains(tokens[size_t(opener)].word);
    };
    // The start of a range whose end is a comma clock is written the same way.
    for (size_t r = 0; r + 1 < runs.size(); ++r) {
        if (runs[r].commaShape && !runs[r].commaClock && runs[r + 1].commaClock && joined(r, r + 1)) {
            runs[r].commaClock = true;
            runs[r].decimal = false;
        }
    }
    std::vector<bool> marked(runs.size(), false);
    for (size_t r = 0; r < runs.size(); ++r) {
        const NumberRun& run = runs[r];
        const Token& first = tokens[size_t(run.first)];
        // The fraction of a clock's seconds ("14:02:33.517", "10:49:41,502").
        if (first.date || (run.first > 0 && isDigits(tokens[size_t(run.first - 1)].word) &&
                           unicode::trimmed(gapBefore(text, tokens, run.first)) == u":"))
            continue;
        const bool digits = isDigits(first.word);
        marked[r] = run.glued || signAfter(run.last) || unitAfter(run.last) ||
                    (digits && run.first == run.last && !run.decimal &&
                     (countedAfter(run.first) || compoundAfter(run.first) || namedBefore(run.first))) ||
                    (digits && (run.decimal || signBefore(first.start) || codeBefore(run.first) ||
                                numeratorAfter.matches(after(run.last)) ||
                                denominatorBefore.matches(text.first(first.start).right(lookAhead)) ||
                                mixedAfter.matches(after(run.last)) ||
                                (run.first > 0 && versionWords.contains(tokens[size_t(run.first - 1)].word))));
    }
    const auto isClock = [&](size_t r) {
        return tokens[size_t(runs[r].first)].date ||
               clockEnd.matches(unicode::stripDiacriticsAndFold(after(runs[r].last)));
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        if (!marked[r] &&
            ((r > 0 && marked[r - 1] && joined(r - 1, r)) ||
             (r + 1 < runs.size() && marked[r + 1] && joined(r, r + 1))) &&
            !isClock(r))
            marked[r] = true;
    }
    for (size_t r = 0; r < runs.size(); ++r) {
        for (qsizetype t = runs[r].first; marked[r] && t <= runs[r].last; ++t)
            tokens[size_t(t)].number = true;
    }
}

} // namespace AIEntryQuantities

} // namespace kavel
