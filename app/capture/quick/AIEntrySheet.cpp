#include "capture/quick/AIEntrySheet.h"

#include "store/WorklogStoreSheets.h"
#include "ui/window/WindowCloseKeys.h"

#include <QDialog>
#include <QVBoxLayout>

namespace kavel::AIEntrySheet {

void follow(QPointer<QDialog>& sheet, bool shown, QWidget* parent, WorklogStore& store, const Factory& factory)
{
    if (!shown) {
        if (sheet) {
            QDialog* open = sheet;
            sheet.clear();
            open->hide();
            open->deleteLater();
        }
        return;
    }
    if (sheet)
        return;
    auto* made = new QDialog(parent);
    made->setObjectName(QStringLiteral("aiEntrySheet"));
    closeWithKeys(*made);
    made->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(made);
    column->setContentsMargins(0, 0, 0, 0);
    if (factory) {
        if (QWidget* view = factory(store, made))
            column->addWidget(view);
    }
    // The slot holds the caller's pointer; both callers keep it as a member of `parent`, which
    // owns the sheet, so the pointer outlives every `finished` the sheet can send.
    QPointer<QDialog>* slot = &sheet;
    QObject::connect(made, &QDialog::finished, parent, [slot, made, &store] {
        if (*slot == made)
            storeSheets(store).setAIEntriesPresented(false);
    });
    sheet = made;
    made->open();
}

} // namespace kavel::AIEntrySheet
