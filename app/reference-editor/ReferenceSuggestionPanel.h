#pragma once

#include "domain/references/WorklogReference.h"

#include <QAbstractButton>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace kavel {

// The floating list of references offered while a reference is typed. It never takes the
// keyboard focus: the editor keeps it and drives the list from its keys.
class ReferenceSuggestionPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 322;

    struct Content {
        ReferenceKind kind = ReferenceKind::project;
        std::vector<WorklogReference> options;
        // The cleaned query; when not empty, the row that creates it comes after the options.
        QString createName;
        int selected = 0;

        int rowCount() const { return int(options.size()) + (createName.isEmpty() ? 0 : 1); }
        friend bool operator==(const Content&, const Content&) = default;
    };

    // `accept` gets the index of a clicked row.
    ReferenceSuggestionPanel(QWidget* window, std::function<void(int)> accept);

    const Content& content() const { return m_content; }
    void setContent(Content content);

    // 30 per row (at least one) plus the header, footer and paddings.
    static int panelHeight(int rowCount);
    // Where the panel goes for a caret rectangle: below it, or above it when there is no room
    // below; moved left to stay inside the visible area. Screen coordinates.
    static QRect placement(QRect anchor, QRect visible, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    Content m_content;
    std::function<void(int)> m_accept;
    QVBoxLayout* m_layout = nullptr;
};

// One row of the panel: a label on a rounded fill, the highlighted row in a fill of its own.
class ReferenceSuggestionRow final : public QAbstractButton {
    Q_OBJECT
public:
    ReferenceSuggestionRow(const QString& label, bool selected, QWidget* parent);

    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
};

} // namespace kavel
