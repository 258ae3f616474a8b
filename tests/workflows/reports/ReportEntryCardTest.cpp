/*
 * Compares two ways of getting the height of a report entry: the measure's answer for an entry, a
 * notes flag and a width, and the heightForWidth of a real card given the same three. The sample
 * texts run as logged and as planned entries, with and without notes, at five widths, and the
 * trace names the combination that fails. Card and measure share one host widget, and a single
 * measure serves the whole run.
 */
#include "workflows/reports/ReportEntryCard.h"

#include "support/TestBlocks.h"
#include "support/TestSupport.h"

#include <QWidget>

#include <memory>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The list places its rows at the heights the measure gives, so each must be the height its card
// takes: texts the card draws with their references isolated, at widths where they wrap apart,
// from the narrowest the card can be.
TEST(ReportRowMeasure, EveryEntryIsAsTallAsItsCard)
{
    ScopedLanguage german(AppLanguage::de);
    struct Row {
        const char* name;
        const char* title;
        const char* note;
    };
    const Row rows[] = {
        {"no reference", "Abstimmung Wartungsfenster", ""},
        {"references", "Review #[Projekt Alpha] mit @[Anna Berg]", "Ergebnis für #[Kundenportal] im Wiki"},
        {"long names", "Sync #[Ein sehr langer Projektname, der über mehrere Zeilen läuft] ok",
         "@[Jemand mit einem recht langen Namen] und #[Noch ein Projekt mit langem Namen]"},
        {"right-to-left names", "Call @[שלום עולם] about #[مشروع كبير جدا] today", "with @[שלום] und mehr"},
        {"a direction override", "Call @[Tom \u202EFischer Lange] re #[Ops]", "ask @[Tom \u202EFischer] again"},
        {"a control character", "Sync #[Al\u0001pha Beta Gamma Delta] und so weiter", ""},
        {"line breaks", "Eins", "Zeile eins\nZeile zwei #[Alpha]\n\nEnde"},
        {"numbers", "#[2024] #[١٢٣] Bericht über #[Q3 2025]", ""},
    };
    QWidget host;
    ReportRowMeasure measure(host);
    for (const Row& row : rows) {
        for (const BlockKind kind : {BlockKind::logged, BlockKind::planned}) {
            TimeBlock entry = block(1, 480, 555, kind);
            entry.title = QString::fromUtf8(row.title);
            entry.note = QString::fromUtf8(row.note);
            for (const bool notes : {false, true}) {
                std::unique_ptr<QWidget> card(reportEntryCard(entry, notes));
                // Under the host the card inherits the font of the widget the measure was made
                // with. The unique_ptr still owns it: a deleted child leaves its parent, so the
                // host does not delete it again.
                card->setParent(&host);
                const int least = card->minimumSizeHint().width();
                // The steps of 25 and 60 above the least width move the wrap points of the longer
                // texts; 480 and 900 do not depend on the entry.
                for (const int width : {least, least + 25, least + 60, 480, 900}) {
                    SCOPED_TRACE(std::string(row.name) + (notes ? ", notes" : "") + ", width " +
                                 std::to_string(width) + (kind == BlockKind::planned ? ", planned" : ""));
                    EXPECT_EQ(measure.entryHeight(entry, notes, width), card->heightForWidth(width));
                }
            }
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
