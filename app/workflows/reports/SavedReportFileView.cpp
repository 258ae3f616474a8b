/*
 * Shows a saved report: its name and size, a preview of its contents by format, its path and a
 * button that hands it to the default application. The preview is found again by its object name
 * when the page questions are asked, so the names set in the constructor matter beyond styling.
 * The opener answers through a callback that may come after the view is gone, which a shared flag
 * guards against. Closing is left to a callback the owner sets.
 */
#include "workflows/reports/SavedReportFileView.h"

#include "workflows/reports/OverlayParts.h"
#include "workflows/reports/PdfPreview.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ModuleFailureText.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/Divider.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/export/CsvText.h"
#include "ui/palette/Palette.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace kavel {

namespace {

// The PDF preview from the program's PDF module; where that is missing, why.
QWidget* pdfPreview(const QByteArray& data, QWidget* parent)
{
    QString failure;
    if (PdfPreview* preview = PdfPreview::shared(&failure))
        return preview->make(data, parent);
    QLabel* reason = overlayLabel(moduleFailureText(failure), 12, QFont::Normal, Palette::danger);
    reason->setParent(parent);
    wrapWords(*reason);
    reason->setAlignment(Qt::AlignCenter);
    reason->setMargin(18);
    return reason;
}

// A read-only view whose text can still be selected by mouse or keyboard for copying. Wrapping is
// off and the font has a fixed pitch, so a long row stays on one line and is reached by scrolling
// sideways.
QWidget* csvPreview(const QByteArray& data, QWidget* parent)
{
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    text->setFont(font);
    text->document()->setDocumentMargin(18);
    QPalette palette = text->palette();
    palette.setColor(QPalette::Base, Palette::input.resolve(palette));
    text->setPalette(palette);
    // Ill-formed UTF-8 shows as replacement characters.
    QStringDecoder decode(QStringDecoder::Utf8);
    text->setPlainText(CsvText::shown(QString(decode(data))));
    return text;
}

} // namespace

SavedReportFileView::SavedReportFileView(const SavedReportFile& file, QWidget* parent)
    : SavedReportFileView(file, openWithXdgOpen, parent)
{
}

// Builds the header, preview and footer once from the given file; afterwards only the open error
// changes. The preview takes all spare height, as it alone has a stretch factor.
SavedReportFileView::SavedReportFileView(const SavedReportFile& file, DefaultAppOpener opener, QWidget* parent)
    : QWidget(parent), m_file(file), m_opener(std::move(opener))
{
    setObjectName(QStringLiteral("savedReportPreview"));
    setMinimumSize(640, 460);
    setMaximumSize(900, 760);
    resize(760, 620);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Palette::panel.resolve(palette));
    palette.setColor(QPalette::WindowText, Palette::ink.resolve(palette));
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(18, 18, 18, 18);
    header->setSpacing(12);
    auto* check = new QLabel;
    check->setPixmap(SymbolImage::pixmap(u"checkmark.circle.fill", QSize(22, 22), Palette::kavelDeep.resolve(*this),
                                         devicePixelRatioF()));
    header->addWidget(check);
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    QLabel* name = overlayLabel(QFileInfo(file.url.toLocalFile()).fileName(), 15, QFont::DemiBold);
    name->setObjectName(QStringLiteral("savedReportName"));
    names->addWidget(name);
    QLabel* size = overlayLabel(sizeLine(file.data.size()), 11, QFont::Normal, Palette::muted);
    size->setObjectName(QStringLiteral("savedReportSize"));
    names->addWidget(size);
    header->addLayout(names);
    header->addStretch(1);
    auto* done = new KavelButton(l10n(u"Done"), true);
    done->setObjectName(QStringLiteral("reportFilePreviewClose"));
    connect(done, &QAbstractButton::clicked, this, [this] {
        // Tested at the press, because the owner sets the callback after construction. Without one
        // the button does nothing.
        if (m_dismiss)
            m_dismiss();
    });
    header->addWidget(done);
    column->addLayout(header);
    column->addWidget(new Divider);

    // A format other than PDF is shown as text. The PDF name also goes to the label that explains
    // a missing module, so finding that name does not prove that a document is displayed.
    QWidget* content = file.format == ReportFileFormat::pdf ? pdfPreview(file.data, this) : csvPreview(file.data, this);
    content->setObjectName(file.format == ReportFileFormat::pdf ? QStringLiteral("savedPDFDocument")
                                                                 : QStringLiteral("savedCSVContents"));
    column->addWidget(content, 1);
    column->addWidget(new Divider);

    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(18, 18, 18, 18);
    footer->setSpacing(10);
    QLabel* path = overlayLabel(file.url.toLocalFile(), 11, QFont::Normal, Palette::muted);
    path->setObjectName(QStringLiteral("savedReportPath"));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    wrapWords(*path);
    // Room for two lines of path and 2 pixels to spare: with a line spacing of 14 the limit is 14
    // * 2 + 2 = 30 pixels.
    path->setMaximumHeight(path->fontMetrics().lineSpacing() * 2 + 2);
    footer->addWidget(path);
    auto* row = new QHBoxLayout;
    QLabel* where = overlayLabel(file.practice ? l10n(u"This exported file remains after onboarding.")
                                               : l10n(u"Saved on your Mac."),
                                 11, QFont::Normal, Palette::muted);
    where->setObjectName(QStringLiteral("savedReportLocation"));
    row->addWidget(where);
    row->addStretch(1);
    auto* open = new KavelButton(l10n(u"Open in default app"));
    open->setObjectName(QStringLiteral("savedReportOpen"));
    connect(open, &QAbstractButton::clicked, this, [this] { openInDefaultApp(); });
    row->addWidget(open);
    footer->addLayout(row);
    m_openErrorLabel = overlayLabel(QString(), 11, QFont::Normal, Palette::danger);
    m_openErrorLabel->setObjectName(QStringLiteral("savedReportOpenError"));
    // Takes no room until openInDefaultApp has a failure to report.
    m_openErrorLabel->hide();
    footer->addWidget(m_openErrorLabel);
    column->addLayout(footer);
}

// Tells callbacks still held by the opener that the view is gone. They share ownership of the
// flag, so it can be read after this object has been destroyed.
SavedReportFileView::~SavedReportFileView()
{
    *m_alive = false;
}

// Empty for a CSV file, which has no widget of that name, and also where the PDF module is
// missing. The module is asked for only once the widget has been found, so a CSV preview does not
// touch it.
std::optional<int> SavedReportFileView::previewPageCount() const
{
    const auto* content = findChild<QWidget*>(QStringLiteral("savedPDFDocument"));
    PdfPreview* preview = content ? PdfPreview::shared() : nullptr;
    return preview ? preview->pageCount(content) : std::nullopt;
}

// Follows the same lookup as previewPageCount, with false for each case in which that gives no
// count.
bool SavedReportFileView::previewIsContinuous() const
{
    const auto* content = findChild<QWidget*>(QStringLiteral("savedPDFDocument"));
    PdfPreview* preview = content ? PdfPreview::shared() : nullptr;
    return preview && preview->isContinuous(content);
}

// Formats with the application's language rather than the system's, so the decimal sign fits the
// words beside it. SI units count in thousands: 1,500,000 bytes become 1.5 MB with one decimal.
QString SavedReportFileView::sizeLine(qint64 bytes)
{
    const QLocale locale(toText(AppLocalization::shared().language()));
    return l10n(u"Saved · ") + locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// Passes the file to the opener and reports only a failure. Without an opener the press has no
// effect.
void SavedReportFileView::openInDefaultApp()
{
    if (!m_opener)
        return;
    // Copied into the callback so the flag outlives the view. The callback must test it before
    // touching any member, since the captured this may no longer exist by then.
    const std::shared_ptr<bool> alive = m_alive;
    m_opener(m_file.url, [this, alive](bool opened) {
        // A later success leaves an earlier message standing.
        if (!*alive || opened)
            return;
        m_openError = l10n(u"No app could open this file. You can find it at the path above.");
        m_openErrorLabel->setText(*m_openError);
        m_openErrorLabel->show();
    });
}

} // namespace kavel
