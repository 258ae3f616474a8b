/*
 * Decides from the words beside a number whether it can be a clock or counts and numbers
 * something. Three independent tests cover the word after the number, a noun before it and a
 * preposition before it, and all of them look words up in fixed tables shared by the four
 * languages. The tables are built on first use and not changed afterwards. Words come in folded
 * form, and the Polish "ł" is replaced before each table lookup; the test for the following word
 * also needs the written form, for capitals and accents.
 */
#include "ai/model/AIEntryClockNeighbours.h"

#include "ai/model/AIEntryClockWords.h"
#include "ai/model/AIEntryPattern.h"

#include <QSet>

#include <algorithm>

namespace kavel {

namespace AIEntryClockNeighbours {

namespace {

using AIEntryClockWords::setOf;

// Folded, as the tokens have them.
const QSet<QString>& followers()
{
    // Entries must be lower case, without accents and with "l" for "ł", or the lookup misses them:
    // "południu" is found as "poludniu". Repeated entries are harmless in a set, so each group can
    // list its words in full. There is no separation by language: a word added for one language is
    // accepted after a number in the other three as well.
    static const QSet<QString> words = setOf({
        // Clock words, minutes and seconds.
        u"uhr", u"h", u"heure", u"heures", u"o", u"oclock", u"clock", u"godz", u"godzina", u"godzinie", u"minuten",
        u"minute", u"minutes", u"min", u"mins", u"minuty", u"minut", u"sekunden", u"sekunde", u"seconds", u"second",
        u"secondes", u"seconde", u"sekund", u"sekundy", u"s", u"sec",
        // Day halves and their words ("in the morning", "du soir", "de l'après-midi", "po
        // południu", "w nocy").
        u"am", u"pm", u"a", u"p", u"morgens", u"vormittags", u"mittags", u"nachmittags", u"abends", u"nachts", u"fruh",
        u"morning", u"afternoon", u"evening", u"night", u"noon", u"midnight", u"matin", u"soir", u"apres", u"midi",
        u"rano", u"wieczorem", u"wieczor", u"poludniu", u"nocy", u"nad", u"ranem",
        // Range, end, bound and approximation words.
        u"bis", u"to", u"till", u"til", u"until", u"thru", u"through", u"au", u"do", u"und", u"and", u"et", u"oder",
        u"or", u"ou", u"lub", u"albo", u"i", u"oraz", u"von", u"from", u"de", u"des", u"od", u"ab", u"um", u"at",
        u"gegen", u"vers", u"around", u"about", u"ca", u"circa", u"etwa", u"environ", u"okolo", u"sharp", u"ish",
        u"pile", u"precises", u"precise", u"punkt", u"genau", u"latest", u"spatestens", u"fruhestens", u"plus",
        u"tard", u"dernier", u"najpozniej", u"najwczesniej", u"punktualnie", u"dokladnie",
        // Articles, prepositions, conjunctions and their contractions.
        u"der", u"die", u"das", u"den", u"dem", u"ein", u"eine", u"einen", u"einem", u"einer", u"eines", u"an", u"im",
        u"in", u"ins", u"mit", u"fur", u"auf", u"aufs", u"bei", u"beim", u"nach", u"vor", u"zum", u"zur", u"zu",
        u"uber", u"unter", u"vom", u"seit", u"ohne", u"wegen", u"statt", u"aber", u"dann", u"danach", u"sowie",
        u"weil", u"wenn", u"als", u"dass", u"damit", u"doch", u"denn", u"also", u"sonst", u"bzw", u"usw", u"wie",
        u"the", u"on", u"with", u"for", u"of", u"by", u"before", u"after", u"but", u"then", u"so", u"as", u"if",
        u"when", u"while", u"because", u"into", u"onto", u"via", u"per", u"than", u"that", u"which", u"where",
        u"le", u"la", u"les", u"l", u"un", u"une", u"du", u"aux", u"avec", u"pour", u"chez", u"dans", u"en", u"sur",
        u"sous", u"avant", u"depuis", u"par", u"mais", u"puis", u"ensuite", u"donc", u"car", u"que", u"qui", u"si",
        u"quand", u"pendant", u"jusqu", u"jusque", u"entre", u"w", u"we", u"z", u"ze", u"na", u"po", u"przy", u"dla",
        u"za", u"przed", u"pod", u"u", u"ale", u"potem", u"nastepnie", u"wiec", u"bo", u"ze", u"gdy", u"kiedy",
        u"jak", u"czy", u"lecz", u"oraz", u"miedzy", u"zwischen", u"between",
        // Pronouns and auxiliaries.
        u"ich", u"du", u"er", u"sie", u"es", u"wir", u"ihr", u"man", u"mich", u"mir", u"uns", u"habe", u"hab", u"hat",
        u"haben", u"hatte", u"hatten", u"bin", u"ist", u"sind", u"war", u"waren", u"wurde", u"wurden", u"werde",
        u"wird", u"kann", u"muss", u"soll", u"will", u"i", u"me", u"you", u"he", u"she", u"it", u"we", u"they", u"us",
        u"them", u"my", u"our", u"was", u"were", u"is", u"are", u"am", u"be", u"been", u"had", u"have", u"has", u"did",
        u"do", u"does", u"will", u"would", u"can", u"could", u"should", u"must", u"je", u"j", u"tu", u"il", u"elle",
        u"on", u"nous", u"vous", u"ils", u"elles", u"ai", u"as", u"avons", u"avez", u"ont", u"suis", u"est", u"sommes",
        u"sont", u"etait", u"ja", u"ty", u"ona", u"ono", u"my", u"wy", u"oni", u"one", u"mam", u"ma", u"mamy", u"jest",
        u"sa", u"bylem", u"bylam", u"byl", u"byla", u"bylo", u"byli", u"sie",
        // Adverbs of time and place.
        u"heute", u"gestern", u"morgen", u"ubermorgen", u"vorgestern", u"fruher", u"spater", u"noch", u"schon",
        u"bereits", u"wieder", u"gleich", u"dort", u"hier", u"today", u"yesterday", u"tomorrow", u"tonight", u"later",
        u"earlier", u"again", u"still", u"already", u"there", u"here", u"aujourd", u"hui", u"hier", u"demain", u"ce",
        u"cet", u"cette", u"encore", u"deja", u"ici", u"la", u"dzis", u"dzisiaj", u"wczoraj", u"jutro", u"pozniej",
        u"wczesniej", u"znowu", u"juz", u"jeszcze", u"tam", u"tutaj", u"tu",
        // Weekdays (the months are their own table).
        u"montag", u"dienstag", u"mittwoch", u"donnerstag", u"freitag", u"samstag", u"sonnabend", u"sonntag", u"mo",
        u"di", u"mi", u"do", u"fr", u"sa", u"so", u"monday", u"tuesday", u"wednesday", u"thursday", u"friday",
        u"saturday", u"sunday", u"mon", u"tue", u"tues", u"wed", u"thu", u"thur", u"thurs", u"fri", u"sat", u"sun",
        u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi", u"dimanche", u"poniedzialek", u"wtorek",
        u"sroda", u"czwartek", u"piatek", u"sobota", u"niedziela", u"poniedzialku", u"wtorku", u"srode", u"czwartku",
        u"piatku", u"sobote", u"niedziele",
    });
    return words;
}

// A verb by its form, as it follows a clock in a sentence: German participles and infinitives
// ("bis 17 gearbeitet", "um 9 anfangen"), English past and present participles ("at 9 started",
// "until 5 working"), French participles and infinitives, Polish past forms and infinitives ("od 9
// pracowałem", "do 17 pracować"). German nouns are capitalised, so only a word written in lower
// case reads as a German verb.
bool isVerbForm(const QString& folded, QStringView written)
{
    // Two forms: "ge" with at least two more letters before "t" or "en", also behind a prefix
    // ("gearbeitet", "angefangen"), and the endings "ieren" and "iert" ("telefonieren",
    // "diskutiert"). Every letter must be lower case, so a capitalised noun fails.
    static const AIEntryPattern german(QStringLiteral(u"^\\p{Ll}*ge\\p{Ll}{2,}(?:t|en)$|^\\p{Ll}{3,}(?:ieren|iert)$"));
    // Two letters are required before the ending, which keeps short words such as "red" and "ring"
    // out. It takes letters of either case and runs on the folded word, so "Working" counts like
    // "working".
    static const AIEntryPattern english(QStringLiteral(u"^\\p{L}{2,}(?:ed|ing)$"));
    // The accents tell French participles and Polish past forms from nouns: "commencé", "terminée",
    // "pracowałem", "skończyła", "pracować".
    static const AIEntryPattern french(QStringLiteral(u"^\\p{Ll}{2,}(?:é|ée|és|ées)$"));
    // "pracowałem" splits into "pracow", "a", "ł" and "em"; "zrobili" into "zrob", "i" and "li".
    // At least three letters must come before the ending, so a short form such as "był" does not
    // match here and is found through the follower table instead.
    static const AIEntryPattern polish(
        QStringLiteral(u"^\\p{Ll}{3,}(?:[aeiyuąę]ł(?:em|am|eś|aś|a|o|y|yśmy)?|[aiye]li(?:śmy)?|ć)$"));
    // Holds the word as written; nothing is lowered here. The German, French and Polish patterns
    // need it that way, since folding would remove the capitals and accents they depend on:
    // "commencé" would look like "commence".
    const QString lower = written.toString();
    return german.matches(lower) || english.matches(folded) || french.matches(lower) || polish.matches(lower);
}

// Folding keeps the Polish "ł"; the tables are written with "l".
QString withoutStroke(const QString& folded)
{
    // "ł" is a letter of its own in Unicode and does not decompose into "l" and a mark, so
    // stripping accents leaves it in place and it has to be replaced by hand.
    QString word = folded;
    return word.replace(u'ł', u'l');
}

} // namespace

bool mayFollow(const QString& folded, QStringView written)
{
    // For the word after "12" in "bis 12 Seiten", "seiten" is not in the table, "Seiten" has
    // lower-case letters and so is no abbreviation, and its capital rules out a German verb: the
    // result is false and 12 is a quantity. An empty word gives true, as nothing is there to be
    // counted. The capitals test only asks that no character is lower case, so digits pass and
    // "Q3" counts as capitals.
    const QString word = withoutStroke(folded);
    if (word.isEmpty() || followers().contains(word) || AIEntryClockWords::isMonth(word))
        return true;
    // Capitals are a zone, a team or a product ("9 UTC", "um 9 QA-Runde"), not what is counted.
    if (written.size() >= 2 && std::all_of(written.begin(), written.end(), [](QChar c) { return !c.isLower(); }))
        return true;
    // Gets the untouched folded word rather than the one with "ł" replaced; the Polish endings are
    // tested on the written form anyway.
    return isVerbForm(folded, written);
}

bool namesNumber(const QString& folded)
{
    // Matches whole words only, so singular, plural and inflected forms are listed one by one
    // ("strona", "strony", "stronie"). "punkte" and "punkty" are here but "punkt" is not: it is
    // among the followers as a word for an exact time, and listing it here would make the 9 of
    // "Punkt 9" a numbered item.
    static const QSet<QString> nouns = setOf({
        // German
        u"seite", u"seiten", u"woche", u"wochen", u"kw", u"kalenderwoche", u"zimmer", u"raum", u"kapitel",
        u"abschnitt", u"absatz", u"folie", u"folien", u"zeile", u"zeilen", u"punkte", u"schritt",
        u"schritte", u"aufgabe", u"aufgaben", u"frage", u"fragen", u"lektion", u"level", u"stufe", u"etage",
        u"stock", u"gleis", u"platz", u"reihe", u"band", u"nummer", u"nr", u"tabelle", u"spalte", u"runde", u"teil",
        u"sprint", u"tag", u"tage", u"jahr", u"jahre", u"monat", u"version", u"paragraph", u"artikel", u"tor",
        // English
        u"page", u"pages", u"pp", u"week", u"weeks", u"wk", u"room", u"rooms", u"chapter", u"chapters", u"section",
        u"sections", u"slide", u"slides", u"line", u"lines", u"item", u"items", u"step", u"steps", u"task", u"tasks",
        u"question", u"questions", u"lesson", u"lessons", u"floor", u"platform", u"gate", u"seat", u"seats", u"row",
        u"rows", u"volume", u"vol", u"number", u"no", u"table", u"column", u"round", u"part", u"parts", u"day",
        u"days", u"year", u"years", u"month", u"level", u"levels", u"grade", u"issue", u"issues", u"episode",
        u"season", u"verse", u"verses", u"figure", u"fig", u"exercise", u"unit", u"units", u"stage", u"phase",
        // French
        u"semaine", u"semaines", u"salle", u"salles", u"chapitre", u"chapitres", u"diapositive", u"diapo",
        u"diapos", u"ligne", u"lignes", u"etape", u"etapes", u"tache", u"taches", u"lecon", u"lecons", u"etage",
        u"quai", u"place", u"places", u"rang", u"tome", u"numero", u"n", u"tableau", u"colonne", u"partie",
        u"jour", u"jours", u"annee", u"mois", u"exercice", u"exercices", u"article", u"articles", u"piece",
        // Polish
        u"strona", u"strony", u"stronie", u"str", u"tydzien", u"tygodnie", u"tygodnia", u"tyg", u"pokoj", u"pokoje",
        u"sala", u"sali", u"rozdzial", u"rozdzialy", u"slajd", u"slajdy", u"linia", u"linie", u"krok", u"kroki",
        u"zadanie", u"zadania", u"pytanie", u"pytania", u"lekcja", u"lekcje", u"pietro", u"peron", u"miejsce",
        u"rzad", u"tom", u"numer", u"nr", u"tabela", u"kolumna", u"runda", u"czesc", u"dzien", u"dni", u"rok",
        u"miesiac", u"etap", u"etapy", u"poziom", u"punkty", u"artykul", u"wersja",
    });
    // "rozdział" arrives with its "ł" and is listed as "rozdzial", so without the replacement it
    // would not be found.
    return nouns.contains(withoutStroke(folded));
}

bool isClockPreposition(const QString& folded)
{
    // A narrower set than the followers, because a word here outweighs the noun behind the number.
    // Range words such as "bis" and "von" are left out, so "bis 12 Seiten" stays a quantity, and
    // so are "ca", "etwa" and "environ", which go with amounts as readily as with times.
    static const QSet<QString> words = setOf({u"um", u"gegen", u"at", u"around", u"o", u"vers", u"godz",
                                              u"godzina", u"godzinie", u"okolo"});
    return words.contains(withoutStroke(folded));
}

} // namespace AIEntryClockNeighbours

} // namespace kavel
