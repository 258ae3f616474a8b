#pragma once

#include "distribution/MarkdownDocument.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace kavel {

// An image block: a named symbol for "sf-symbol:" sources, else the bundle's image file scaled
// to fit with its aspect ratio kept; nothing when neither exists.
class MarkdownImageView final : public QWidget {
    Q_OBJECT
public:
    MarkdownImageView(const MarkdownDocument& document, const QString& alt, const QString& source, bool compact,
                      QWidget* parent = nullptr);

    // The symbol a source names: the text after its first colon, or before it when nothing follows.
    static std::optional<QString> symbolName(const QString& source);

    const QString& symbol() const { return m_symbol; }
    bool hasImage() const { return m_image.has_value(); }
    // Where the symbol or image is drawn, inside the padding.
    QRect contentRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return m_image.has_value(); }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_alt;
    QString m_symbol;
    std::optional<QImage> m_image;
    bool m_compact;
};

} // namespace kavel
