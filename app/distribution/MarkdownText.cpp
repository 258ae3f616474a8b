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
#include <utility>
#include <vector>

namespace kavel {

namespace {

// Loads nothing: an image or style sheet a text names stays out.
class ResourceFreeDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Takes out every image a text names. Qt's layout reads an image's file by its name when no
// resource holds it, so an image in a text from elsewhere would read any file it names.
void dropImages(QTextDocument& document)
{
    std::vector<std::pair<int, int>> images; // position, length
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images.emplace_back(it.fragment().position(), it.fragment().length());
        }
    }
    QTextCursor cursor(&document);
    for (auto image = images.rbegin(); image != images.rend(); ++image) {
        cursor.setPosition(image->first);
        cursor.setPosition(image->first + image->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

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

void MarkdownText::fill(QTextDocument& document) const
{
    document.setDocumentMargin(0);
    document.setDefaultFont(font());
    document.setMarkdown(inlineSource(l10n(m_key)), markdownFeatures);
    dropImages(document);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextCharFormat color;
    color.setForeground(m_color.resolve(*this));
    cursor.mergeCharFormat(color);
    if (m_lineSpacing > 0) {
        QTextBlockFormat spacing;
        spacing.setLineHeight(m_lineSpacing, QTextBlockFormat::LineDistanceHeight);
        cursor.mergeBlockFormat(spacing);
    }
}

void MarkdownText::render()
{
    fill(*m_document);
    // A copy of the same kind, so that measuring loads nothing either.
    m_measure = std::make_unique<ResourceFreeDocument>();
    fill(*m_measure);
    m_heights.clear();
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
    // Layouts ask again and again for the same few widths.
    if (const auto known = m_heights.constFind(width); known != m_heights.constEnd())
        return *known;
    if (m_heights.size() >= 64)
        m_heights.clear();
    m_measure->setTextWidth(width);
    const int height = int(std::ceil(m_measure->size().height()));
    m_heights.insert(width, height);
    return height;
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
