/*
 * Asks through a modal message box whether a report may go, and turns the clicked button into an
 * answer. Whatever is neither discard nor export counts as going back, so the report is kept
 * unless the user clearly chose otherwise.
 */
#include "ai/report/AIReportClosePrompt.h"

#include "foundation/l10n/AppLocalization.h"

#include <QMessageBox>
#include <QPushButton>

namespace kavel {

AIReportClosePrompt::Answer MessageBoxClosePrompt::ask(bool offerExport)
{
    QMessageBox box(m_parent);
    box.setObjectName(QStringLiteral("aiReportCloseGuard"));
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(l10n(u"Bericht behalten?"));
    box.setInformativeText(
        l10n(u"Bericht und Gespräch gehören zu dieser Sitzung. Exportiere den Bericht, bevor du sie schließt."));
    QPushButton* back = box.addButton(l10n(u"Zurück"), QMessageBox::RejectRole);
    QPushButton* discard = box.addButton(l10n(u"Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* exportButton = offerExport ? box.addButton(l10n(u"PDF exportieren"), QMessageBox::AcceptRole) : nullptr;
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    if (box.clickedButton() == discard)
        return Answer::discard;
    // Without an export button the pointer is null, and a null clicked button would equal it and
    // pass for an export.
    if (exportButton && box.clickedButton() == exportButton)
        return Answer::exportPDF;
    return Answer::back;
}

} // namespace kavel
