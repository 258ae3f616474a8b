#include "ui/controls/AccentRoom.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>

#include <algorithm>

namespace kavel {

namespace {

// The tallest capitals and the deepest small letters of English, German, French and Polish.
constexpr char16_t probe[] = u"ÄÖÜÉÈÊËÀÂÎÏÔÛÙÇŻŹŚĆŃŁÓĄĘ gjpqyąęçţ";

// Follows the label's font and moves the room it added to the label's margins along with it.
class AccentRoomKeeper final : public QObject {
public:
    AccentRoomKeeper(QLabel& label, const QString& name) : QObject(&label), m_label(label)
    {
        setObjectName(name);
        label.installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_label && event->type() == QEvent::FontChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        const QMargins room = accentRoom(m_label.font());
        if (room == m_room)
            return;
        QMargins own = m_label.contentsMargins();
        own.setTop(std::max(0, own.top() - m_room.top()));
        own.setBottom(std::max(0, own.bottom() - m_room.bottom()));
        m_room = room;
        m_label.setContentsMargins(own.left(), own.top() + room.top(), own.right(), own.bottom() + room.bottom());
    }

    QLabel& m_label;
    QMargins m_room;
};

} // namespace

QMargins accentRoom(const QFont& font)
{
    // Labels live on the GUI thread; the few fonts of the screens are measured once each.
    static QHash<QString, QMargins> measured;
    const QString key = font.key();
    if (const auto found = measured.constFind(key); found != measured.cend())
        return *found;
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(QString::fromUtf16(probe));
    const QMargins room(0, std::max(0, -ink.top() - metrics.ascent()), 0,
                        std::max(0, ink.bottom() + 1 - metrics.descent()));
    if (measured.size() >= 256)
        measured.clear();
    measured.insert(key, room);
    return room;
}

void keepAccentRoom(QLabel& label)
{
    // One keeper a label, known by its name (the keeper has no meta-object of its own to cast to).
    static const QString name = QStringLiteral("accentRoomKeeper");
    if (!label.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        new AccentRoomKeeper(label, name);
}

void wrapWords(QLabel& label)
{
    label.setWordWrap(true);
    keepAccentRoom(label);
}

} // namespace kavel
