#pragma once

#include "capture/model/QuickCaptureLogic.h"
#include "domain/models/MinuteRange.h"
#include "domain/models/TimeBlock.h"
#include "ui/controls/WorklogTextField.h"

#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace kavel {

// The range bar of a new quick-capture entry: the hours around the entry with the day's blocks
// drawn faintly, and the entry as a bar whose middle moves it and whose ends move its start and
// end in 5-minute steps. It works on the editor's start and end texts, so typing and dragging
// stay in step; it is empty while the texts give no range of at least 10 minutes.
class QuickCaptureRangeView final : public QWidget {
    Q_OBJECT
public:
    using TextBinding = WorklogTextField::TextBinding;
    using Edge = QuickCaptureLogic::Edge;

    static constexpr int areaHeight = 62;
    static constexpr int trackHeight = 40;
    static constexpr int handleWidth = 14;
    static constexpr int minimumBarWidth = 30;

    QuickCaptureRangeView(TextBinding start, TextBinding end, std::function<std::vector<TimeBlock>()> blocks,
                          QWidget* parent = nullptr);

    // Runs after every drag step wrote the texts.
    std::function<void()> onDragged;

    std::optional<MinuteRange> range() const;
    // The hours shown: frozen while a drag runs, else a full hour before and after the range.
    MinuteRange visibleWindow() const;
    std::vector<std::int64_t> hourMarks() const;
    // The hour labels drawn below the track, from the left: a mark whose label has no room beside
    // the one before it goes without.
    struct HourLabel {
        std::int64_t minute = 0;
        QRectF box;
    };
    std::vector<HourLabel> hourLabels() const;
    QWidget* part(Edge edge) const;
    bool dragging() const { return m_origin.has_value(); }

    // The texts or the blocks changed outside the bar.
    void refresh();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Part;

    double scale(MinuteRange window) const;
    void placeParts();
    void dragBy(Edge edge, double translation);
    void endDrag();

    TextBinding m_start;
    TextBinding m_end;
    std::function<std::vector<TimeBlock>()> m_blocks;
    std::optional<MinuteRange> m_origin;
    std::optional<MinuteRange> m_frozen;
    std::array<QWidget*, 3> m_parts{};
    QWidget* m_area = nullptr;
    QLabel* m_hint = nullptr;
    double m_pressX = 0;
    bool m_pressed = false;
};

} // namespace kavel
