#pragma once

#include "ui/palette/PaletteColor.h"

#include <QFont>
#include <QHash>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QTextDocument;

namespace kavel {

// One block's text as inline Markdown (emphasis, strong, code, strikethrough, links), rendered
// through the catalogue first. Texts may come from the network: raw HTML is read as text, no
// image or other resource is ever loaded, and only https links open.
class MarkdownText final : public QWidget {
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl&)>;

    MarkdownText(const QString& key, const QFont& font, PaletteColor color, double lineSpacing = 0,
                 QWidget* parent = nullptr);
    ~MarkdownText() override;

    // The Markdown a block text is read as: a leading list, heading or quote marker is escaped,
    // since a block's text is inline and must keep that marker.
    static QString inlineSource(const QString& text);

    const QString& key() const { return m_key; }
    // The text as shown, without formatting.
    QString plainText() const;
    QTextDocument& document() const { return *m_document; }
    // Replaces the desktop's opener for https links (tests).
    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void fill(QTextDocument& document) const;
    QString linkAt(const QPointF& position) const;

    QString m_key;
    PaletteColor m_color;
    double m_lineSpacing;
    std::unique_ptr<QTextDocument> m_document;
    // The same text, laid out at the widths a layout asks about, and the heights it found.
    std::unique_ptr<QTextDocument> m_measure;
    mutable QHash<int, int> m_heights;
    LinkOpener m_opener;
};

} // namespace kavel
