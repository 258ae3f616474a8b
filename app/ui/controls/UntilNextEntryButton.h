#pragma once

#include "domain/models/TimeBlock.h"
#include "ui/controls/WorklogTextField.h"

#include <QString>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace kavel {

// A card button that sets the end of an entry to the start of the day's next entry, with a
// line that names that entry or says why the button cannot be used. Stateless: every read
// works on the inputs as they are now; the embedding view calls refresh() when they changed.
class UntilNextEntryButton final : public QWidget {
    Q_OBJECT
public:
    using TextBinding = WorklogTextField::TextBinding;

    UntilNextEntryButton(std::function<std::vector<TimeBlock>()> blocks, std::optional<QUuid> excludingID,
                         std::function<QString()> start, TextBinding end, std::int64_t minimum,
                         const QString& identifier, QWidget* parent = nullptr);

    // The entry after the start that the button would end at; none while the start does not parse.
    std::optional<TimeBlock> nextEntry() const;
    bool canApply() const;
    QString explanation() const;
    // Why an existing next entry cannot be used; empty otherwise.
    QString hint() const;
    // Sets the end when the conditions still hold; true when it did.
    bool apply();
    void refresh();

    QAbstractButton* button() const { return m_button; }

Q_SIGNALS:
    // The end text was set by the button.
    void applied();

private:
    std::function<std::vector<TimeBlock>()> m_blocks;
    std::optional<QUuid> m_excludingID;
    std::function<QString()> m_start;
    TextBinding m_end;
    std::int64_t m_minimum;
    QAbstractButton* m_button = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace kavel
