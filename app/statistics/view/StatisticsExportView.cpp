/*
 * Builds the statistics export dialog and runs the export. The constructor lays out and wires the
 * controls; the format buttons write m_format, while the two check boxes are read when saving.
 * save() asks for a path, locks the controls through setWriting, and hands runExportWork two
 * functions: one renders and writes, the other reports back to the dialog. m_writing ties these
 * together, since save() and reject() both refuse to act while it is set. Success emits saved and
 * closes the dialog; a failure leaves it open with the message and the controls usable again.
 */
#include "statistics/view/StatisticsExportView.h"

#include "statistics/export/StatisticsExporter.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/export/BackgroundExport.h"
#include "ui/export/ExportProgress.h"
#include "ui/export/FileChooser.h"
#include "ui/export/ReportFileExport.h"
#include "ui/export/ReportRenderingError.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QProgressBar>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace kavel {

namespace {

// The default renderer. Whatever is not PDF is written as CSV, so a further format would need its
// own branch here.
QByteArray renderWithExporter(const StatisticsResult& result, ReportFileFormat format, bool includeNotes,
                              bool includeEntries)
{
    return format == ReportFileFormat::pdf ? StatisticsExporter::pdf(result, includeNotes, includeEntries)
                                           : StatisticsExporter::csv(result, includeNotes, includeEntries);
}

} // namespace

// The result is dereferenced below and in the render work, so it must not be null. The chooser is
// held by reference and has to outlive the dialog. An empty render function is replaced by the
// exporter's.
StatisticsExportView::StatisticsExportView(std::shared_ptr<const StatisticsResult> result, FileChooser& chooser,
                                           QWidget* parent, Render render)
    : QDialog(parent),
      m_result(std::move(result)),
      m_chooser(chooser),
      m_render(render ? std::move(render) : Render(renderWithExporter))
{
    setObjectName(QStringLiteral("statisticsExportSheet"));
    setWindowTitle(l10n(u"Export statistics"));
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Palette::panel.resolve(*this));
    colours.setColor(QPalette::WindowText, Palette::ink.resolve(*this));
    setPalette(colours);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(25, 25, 25, 25);
    column->setSpacing(18);
    // As large as the content, growing by the error when it shows: a window manager then offers
    // no resizing (nor draws the grip of a resizable window along the bottom edge).
    column->setSizeConstraint(QLayout::SetFixedSize);

    QLabel* heading = overlayLabel(l10n(u"Export statistics"), 17, QFont::Bold);
    heading->setObjectName(QStringLiteral("statisticsExportTitle"));
    // The content is the sheet's 420 points less its margins.
    heading->setMinimumWidth(420 - 50);
    column->addWidget(heading);
    // The figures of the moment the sheet opened, which the file will hold.
    QLabel* summary = overlayLabel(title(m_result->query.mode) + QStringLiteral(" \u00B7 ") +
                                       TimelineLogic::durationLabel(m_result->minutes),
                                   13, QFont::Normal, Palette::muted);
    summary->setObjectName(QStringLiteral("statisticsExportSummary"));
    column->addWidget(summary);

    auto* formatRow = new QHBoxLayout;
    formatRow->setSpacing(0);
    QLabel* formatTitle = overlayLabel(l10n(u"Format"), 13);
    formatTitle->setContentsMargins(0, 0, 10, 0);
    formatRow->addWidget(formatTitle);
    auto* formats = new QButtonGroup(this);
    formats->setExclusive(true);
    // Two segments of one control: the chosen one in the accent fill.
    const QString segment = QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3;"
                                           " padding: 4px 16px; }"
                                           " QPushButton:checked { background: %4; color: %5; }")
                                .arg(Palette::inputBorder.resolve(*this).name(), Palette::input.resolve(*this).name(),
                                     Palette::ink.resolve(*this).name(), Palette::kavel.resolve(*this).name(),
                                     Palette::current.resolve(*this).name());
    for (const ReportFileFormat format : allReportFileFormats) {
        auto* option = new QPushButton(format == ReportFileFormat::pdf ? l10n(u"PDF") : l10n(u"CSV"));
        option->setObjectName(QStringLiteral("statisticsExportFormat-") + toText(format).toUpper());
        option->setCheckable(true);
        option->setChecked(format == m_format);
        option->setFont(systemFont(13));
        option->setStyleSheet(segment);
        formats->addButton(option);
        formatRow->addWidget(option);
        // Switching from PDF to CSV makes both buttons emit toggled, one with true and one with
        // false. Acting on true alone means the order of the two signals does not matter. The
        // initial tick is set before this connection, so it does not pass through here.
        connect(option, &QPushButton::toggled, this, [this, format](bool on) {
            if (on)
                m_format = format;
        });
    }
    formatRow->addStretch();
    column->addLayout(formatRow);

    m_entries = new QCheckBox(l10n(u"Include entries"));
    m_entries->setObjectName(QStringLiteral("statisticsExportIncludeEntries"));
    m_entries->setFont(systemFont(13));
    column->addWidget(m_entries);
    m_notes = new QCheckBox(l10n(u"Include notes"));
    m_notes->setObjectName(QStringLiteral("statisticsExportIncludeNotes"));
    m_notes->setFont(systemFont(13));
    // Notes belong to entries: the option waits, keeping its value, until entries are in.
    m_notes->setEnabled(false);
    connect(m_entries, &QCheckBox::toggled, m_notes, &QWidget::setEnabled);
    column->addWidget(m_notes);

    column->addWidget(overlayLabel(l10n(u"Exports this fixed calculation with its period and filters."), 10,
                                   QFont::Normal, Palette::muted));
    m_errorLabel = overlayLabel(QString(), 10, QFont::Normal, Palette::danger);
    m_errorLabel->setObjectName(QStringLiteral("statisticsExportError"));
    wrapWords(*m_errorLabel);
    // The cap makes a long message wrap within the content width; without it the label could widen
    // the dialog, whose size follows its layout.
    m_errorLabel->setMaximumWidth(420 - 50);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    // A long report (years of entries with their notes) takes seconds: the sheet says it works.
    m_progress = exportProgress(QStringLiteral("statisticsExportProgress"));
    column->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new KavelButton(l10n(u"Cancel"));
    cancel->setObjectName(QStringLiteral("statisticsExportCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* save = new KavelButton(l10n(u"Save…"), true);
    save->setObjectName(QStringLiteral("statisticsExportSave"));
    save->setAccessibleName(l10n(u"Save…"));
    connect(save, &QPushButton::clicked, this, &StatisticsExportView::save);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(save);
    column->addLayout(buttons);
}

// Reports the tick itself, even while the box is disabled. After ticking both boxes and then
// clearing entries, the renderer receives notes true with entries false.
bool StatisticsExportView::includeNotes() const { return m_notes->isChecked(); }

bool StatisticsExportView::includeEntries() const { return m_entries->isChecked(); }

QString StatisticsExportView::suggestedName(ReportFileFormat format)
{
    return QStringLiteral("KavelWorklog-Statistics.") + toText(format);
}

// QDialog sends Escape and the window's close button here too, so this one check covers them along
// with Cancel.
void StatisticsExportView::reject()
{
    // The file being written is finished first; the sheet then closes on its own.
    if (!m_writing)
        QDialog::reject();
}

void StatisticsExportView::setWriting(bool writing)
{
    m_writing = writing;
    m_progress->setVisible(writing);
    // Going through the descendant buttons covers the format buttons, the check boxes, Cancel and
    // Save without naming them. Notes is the exception on unlocking: with entries unticked, !false
    // && (false || false) keeps it disabled, while the other buttons get true.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(control))
            control->setEnabled(!writing && (control != m_notes || m_entries->isChecked()));
    }
}

void StatisticsExportView::save()
{
    if (m_writing)
        return;
    const std::optional<QString> path = m_chooser.chooseSaveFile(suggestedName(m_format), contentType(m_format));
    if (!path)
        return;
    // An earlier error message is hidden once a path was chosen, so cancelling the chooser leaves
    // it readable. m_error itself keeps its value until another failure replaces it.
    m_errorLabel->hide();
    setWriting(true);
    // The work gets its own copies: the sheet may be gone by the time it ends.
    runExportWork(
        *this,
        [render = m_render, result = m_result, format = m_format, notes = includeNotes(), entries = includeEntries(),
         path = *path] {
            // Rendered in full before anything is written: a failure leaves an existing file untouched.
            const QByteArray bytes = render(*result, format, notes, entries);
            ReportFileExport::writeAtomically(path, bytes);
        },
        [this, path = *path](const std::exception_ptr& failure) {
            // Unlocking comes first for both outcomes: listeners to saved find isWriting() false,
            // and after a failure the reader can try again.
            setWriting(false);
            // A null exception pointer stands for success, so describeExportError is reached with
            // a real failure.
            if (!failure) {
                Q_EMIT saved(path);
                accept();
                return;
            }
            m_error = describeExportError(failure);
            m_errorLabel->setText(*m_error);
            m_errorLabel->show();
        });
}

} // namespace kavel
