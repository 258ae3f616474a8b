#pragma once

#include "domain/references/ReferenceColorToken.h"

#include <QAbstractButton>

#include <optional>

namespace kavel {

// One colour a tag can take (none: neutral): a filled circle in a ring that is drawn heavier
// while the colour is the tag's.
class ColorSwatch final : public QAbstractButton {
    Q_OBJECT
public:
    ColorSwatch(std::optional<ReferenceColorToken> token, QWidget* parent = nullptr);

    const std::optional<ReferenceColorToken>& token() const { return m_token; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The tooltip and the accessible texts, in the interface language.
    void applyTexts();

    QSize sizeHint() const override { return {25, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ReferenceColorToken> m_token;
    bool m_selected = false;
};

} // namespace kavel
