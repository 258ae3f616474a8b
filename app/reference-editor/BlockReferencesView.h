#pragma once

#include "domain/references/ReferenceColorToken.h"
#include "domain/references/WorklogReference.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;

namespace kavel {

// The references of one time block as a row of small chips: the first two as chips, and a count
// button that lists them all in a popover when there are more, or always in the compact form.
// A chip or a listed row opens its reference. A double click on the row ends there.
class BlockReferencesView final : public QWidget {
    Q_OBJECT
public:
    using ColorSource = std::function<std::optional<ReferenceColorToken>(const WorklogReference&)>;
    using Open = std::function<void(const WorklogReference&)>;

    // `references` in display order, without duplicates.
    BlockReferencesView(std::vector<WorklogReference> references, bool compact, ColorSource color, Open open,
                        QWidget* parent = nullptr);
    ~BlockReferencesView() override;

    const std::vector<WorklogReference>& references() const { return m_references; }
    void setReferences(std::vector<WorklogReference> references);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);

    // The list is shown; a click elsewhere closes it, which ends the showing too.
    bool showingAll() const { return m_popover && m_popover->isVisible(); }
    void setShowingAll(bool showing);
    QWidget* popover() const { return m_popover; }

    // "#" or "@" and the name.
    static QString label(const WorklogReference& reference);
    // "referenceChip-" with the marker and the identity key: the same whatever the spelling.
    static QString chipIdentifier(const WorklogReference& reference);
    // The count button's title: "#@ n" when compact, else "+" and the number beyond two.
    static QString countTitle(std::size_t count, bool compact);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void openFromList(const WorklogReference& reference);

    std::vector<WorklogReference> m_references;
    bool m_compact = false;
    ColorSource m_color;
    Open m_open;
    QHBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_popover;
};

// One reference as a capsule: a dot in its colour (when it has one) and its label cut to fit.
class ReferenceChip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int maximumLabelWidth = 110;

    ReferenceChip(const WorklogReference& reference, std::optional<ReferenceColorToken> color, QWidget* parent);

    std::optional<ReferenceColorToken> color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ReferenceColorToken> m_color;
};

// The count button: its title on a capsule in the panel colour.
class ReferenceCountButton final : public QAbstractButton {
    Q_OBJECT
public:
    ReferenceCountButton(const QString& title, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavel
