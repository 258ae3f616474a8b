#include "distribution/MarkdownText.h"

#include "foundation/l10n/AppLocalization.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace kavel {

namespace {

// Loads nothing: an image or style sheet a text names stays out.
class ResourceFreeDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// CommonMark with strikethrough; GitHub's dialect would underline "__x__" and read raw HTML.
constexpr auto markdownFeatures = QTextDocument::MarkdownFeatures(0x0200 | QTextDocument::MarkdownNoHTML);

} // namespace

MarkdownText::MarkdownText(const QString& key, const QFont& font, PaletteColor color, double lineSpacing, QWidget* parent)
    : QWidget(parent), m_key(key), m_color(color), m_lineSpacing(lineSpacing), m_document(new ResourceFreeDocument),
      m_opener([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setFont(font);
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_document->setDocumentMargin(0);
    render();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &MarkdownText::render);
}

MarkdownText::~MarkdownText() = default;

QString MarkdownText::inlineSource(const QString& text)
{
    // Leading blanks would make an indented code block; a paragraph drops them anyway.
    QString source = text;
    while (!source.isEmpty() && (source.front() == u' ' || source.front() == u'\t'))
        source.remove(0, 1);
    // Markers open a block only when a blank or the end follows, except a quote's.
    static const QRegularExpression marker(QStringLiteral(R"(^(?:\d{1,9}[.)]|#{1,6}|[-+*])(?:[ \t]|$)|^>|^([-*_])(?:[ \t]*\1){2,}[ \t]*$|^(?:```|~~~))"));
    if (const auto m = marker.match(source); m.hasMatch()) {
        // Before a digit run's "." or ")" the escape goes after the digits.
        qsizetype at = 0;
        while (at < source.size() && source[at].isDigit())
            ++at;
        return source.left(at) + u'\\' + source.mid(at);
    }
    return source;
}

void MarkdownText::render()
{
    m_document->setDefaultFont(font());
    m_document->setMarkdown(inlineSource(l10n(m_key)), markdownFeatures);
    QTextCursor cursor(m_document.get());
    cursor.select(QTextCursor::Document);
    QTextCharFormat color;
    color.setForeground(m_color.resolve(*this));
    cursor.mergeCharFormat(color);
    if (m_lineSpacing > 0) {
        QTextBlockFormat spacing;
        spacing.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
        cursor.mergeBlockFormat(spacing);
    }
    m_document->setTextWidth(width() > 0 ? width() : -1);
    setAccessibleName(m_document->toPlainText());
    updateGeometry();
    update();
}

QString MarkdownText::plainText() const
{
    return m_document->toPlainText();
}

QSize MarkdownText::sizeHint() const
{
    // The natural one-line width, capped so a long text wraps instead of widening its column.
    const qreal ideal = m_document->idealWidth();
    const int w = int(std::ceil(std::min<qreal>(ideal, 420)));
    return QSize(w, heightForWidth(w));
}

QSize MarkdownText::minimumSizeHint() const
{
    return QSize(40, heightForWidth(40));
}

int MarkdownText::heightForWidth(int width) const
{
    std::unique_ptr<QTextDocument> copy(m_document->clone());
    copy->setTextWidth(width);
    return int(std::ceil(copy->size().height()));
}

void MarkdownText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, m_color.resolve(*this));
    m_document->documentLayout()->draw(&painter, context);
}

void MarkdownText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_document->setTextWidth(width());
}

QString MarkdownText::linkAt(const QPointF& position) const
{
    return m_document->documentLayout()->anchorAt(position);
}

void MarkdownText::mouseMoveEvent(QMouseEvent* event)
{
    const QUrl url(linkAt(event->position()));
    if (url.scheme() == u"https")
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void MarkdownText::mouseReleaseEvent(QMouseEvent* event)
{
    const QUrl url(linkAt(event->position()));
    if (event->button() == Qt::LeftButton && url.isValid() && url.scheme() == u"https" && m_opener)
        m_opener(url);
    QWidget::mouseReleaseEvent(event);
}

void MarkdownText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        render();
    QWidget::changeEvent(event);
}

} // namespace kavel
