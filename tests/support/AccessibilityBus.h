#pragma once

// The desktop's accessibility bus read as a screen reader reads it: started on the binary's own
// session bus (which activates the bus launcher), joined by this process's own application, and
// asked over a connection of its own. The application answers on its main thread, so every call
// here is sent without blocking and waited for, bounded, while the events run.
// Only for test binaries that link QtDBus and run on the xcb platform.
#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QMultiHash>
#include <QTest>

#include <optional>

namespace kavel::test {

// The events a reader heard of, as "Member:detail" (as "PropertyChange:accessible-name") for
// the path of the element that sent it.
class AccessibilityEvents : public QObject {
    Q_OBJECT
public:
    QMultiHash<QString, QString> heard;

public Q_SLOTS:
    void hear(const QDBusMessage& message)
    {
        const QVariantList arguments = message.arguments();
        heard.insert(message.path(),
                     message.member() + u':' + (arguments.isEmpty() ? QString() : arguments.front().toString()));
    }
};

class AccessibilityBus {
public:
    // The states of an element, by the bus's numbers.
    enum class State : uint { checked = 4, focusable = 11, focused = 12, selectable = 22, selected = 23 };

    // One reader for the binary: the application joins the bus once.
    static AccessibilityBus& shared()
    {
        static AccessibilityBus bus;
        return bus;
    }

    // Starts the bus and waits for the application on it; false (with the reason) when the
    // machine has no accessibility bus or the application did not come.
    bool start(QString* why)
    {
        // Qt's bridge reads the screen reader's switch once, when the bus appears; a reader turns
        // it on, here it is on from the start. Asking whether accessibility is active makes the
        // bridge, which then watches for the bus.
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        (void)QAccessible::isActive();
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
            QStringLiteral("GetAddress"));
        const QDBusReply<QString> address = wait(QDBusConnection::sessionBus(), ask);
        if (!address.isValid() || address.value().isEmpty()) {
            *why = QStringLiteral("no accessibility bus: ") + address.error().message();
            return false;
        }
        m_bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("kavelAccessibilityReader"));
        if (!m_bus.isConnected()) {
            *why = QStringLiteral("cannot join the accessibility bus at ") + address.value();
            return false;
        }
        const QDeadlineTimer deadline(20000);
        while (m_application.isEmpty() && !deadline.hasExpired()) {
            findApplication();
            if (m_application.isEmpty())
                QTest::qWait(50);
        }
        if (m_application.isEmpty())
            *why = QStringLiteral("the application did not join the accessibility bus");
        return !m_application.isEmpty();
    }
    ~AccessibilityBus() { QDBusConnection::disconnectFromBus(QStringLiteral("kavelAccessibilityReader")); }

    // The object path under which the bridge offers a widget or an element.
    static QString path(QAccessibleInterface* element)
    {
        return QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(element));
    }
    static QString path(QObject* object) { return path(QAccessible::queryAccessibleInterface(object)); }

    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(m_application, path, interface, method);
        message.setArguments(arguments);
        return wait(m_bus, message);
    }
    // The call sent without waiting for its answer.
    QDBusPendingCall send(const QString& path, const QString& interface, const QString& method,
                          const QVariantList& arguments = {}) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(m_application, path, interface, method);
        message.setArguments(arguments);
        return m_bus.asyncCall(message, 10000);
    }
    QVariant property(const QString& path, const QString& interface, const QString& name) const
    {
        const QDBusMessage reply = call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                        {interface, name});
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   ? reply.arguments().front().value<QDBusVariant>().variant()
                   : QVariant();
    }
    static QVariant first(const QDBusMessage& reply)
    {
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().front()
                                                                                          : QVariant();
    }

    // What a screen reader reads of an element.
    QString name(const QString& path) const
    {
        return property(path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")).toString();
    }
    QString description(const QString& path) const
    {
        return property(path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Description")).toString();
    }
    bool has(const QString& path, State state) const
    {
        // Two words of 32 bits, the state's number counting from the first word's lowest bit.
        QList<uint> words;
        const auto set = first(call(path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState")))
                             .value<QDBusArgument>();
        set >> words;
        const uint bit = uint(state);
        return words.size() == 2 && (words[int(bit / 32)] >> (bit % 32) & 1u);
    }
    // The element and everything below it as a reader's tree dump: one line for each, its role,
    // its name and its description; a list's items are left out.
    QStringList tree(const QString& path, int depth = 0) const
    {
        const QString role = roleName(path);
        QStringList lines{QString(depth * 2, u' ') + role + QStringLiteral(" '") + name(path) + QStringLiteral("' ") +
                          description(path)};
        if (role == u"list")
            return lines;
        const int count = childCount(path);
        for (int i = 0; i < count; ++i)
            lines << tree(child(path, i), depth + 1);
        return lines;
    }
    QString roleName(const QString& path) const
    {
        return first(call(path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName"))).toString();
    }
    QString text(const QString& path) const
    {
        return first(call(path, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1})).toString();
    }
    QStringList interfaces(const QString& path) const
    {
        return first(call(path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetInterfaces")))
            .toStringList();
    }
    int childCount(const QString& path) const
    {
        return property(path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("ChildCount")).toInt();
    }
    // The path of the element's child at that index.
    QString child(const QString& path, int index) const
    {
        const QVariant reply =
            first(call(path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildAtIndex"), {index}));
        return reference(reply);
    }
    // The names of the element's actions, in order.
    QStringList actions(const QString& path) const
    {
        QStringList names;
        const int count =
            property(path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("NActions")).toInt();
        for (int i = 0; i < count; ++i)
            names << first(call(path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetName"), {i})).toString();
        return names;
    }
    bool doAction(const QString& path, int index) const
    {
        return first(call(path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index})).toBool();
    }
    // What a screen reader, a voice control or an on-screen keyboard writes into a field.
    bool setTextContents(const QString& path, const QString& text) const
    {
        return first(call(path, QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("SetTextContents"),
                          {text}))
            .toBool();
    }
    bool insertText(const QString& path, int position, const QString& text) const
    {
        return first(call(path, QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("InsertText"),
                          {position, text, int(text.size())}))
            .toBool();
    }
    // Moves the keyboard focus to the element, as a reader's focus command does.
    bool grabFocus(const QString& path) const
    {
        return first(call(path, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GrabFocus"))).toBool();
    }
    // Asks the application to send an event kind ("object:property-change:accessible-name"), as a
    // reader's registration does, and collects the signals of that member its elements send.
    bool listen(const QString& event, const QString& member, AccessibilityEvents* events) const
    {
        const QDBusMessage registered = wait(
            m_bus, QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                                  QStringLiteral("/org/a11y/atspi/registry"),
                                                  QStringLiteral("org.a11y.atspi.Registry"),
                                                  QStringLiteral("RegisterEvent"))
                       << event);
        if (registered.type() != QDBusMessage::ReplyMessage)
            return false;
        QDBusConnection bus = m_bus;
        return bus.connect(m_application, QString(), QStringLiteral("org.a11y.atspi.Event.Object"), member, events,
                           SLOT(hear(QDBusMessage)));
    }
    // The names of the elements that label this one.
    QStringList labelledBy(const QString& path) const
    {
        // A relation set: an array of (kind, array of (bus name, path)).
        constexpr uint labelledByRelation = 2;
        QStringList names;
        const QVariant reply = first(call(path, QStringLiteral("org.a11y.atspi.Accessible"),
                                          QStringLiteral("GetRelationSet")));
        const auto set = reply.value<QDBusArgument>();
        set.beginArray();
        while (!set.atEnd()) {
            uint kind = 0;
            set.beginStructure();
            set >> kind;
            set.beginArray();
            while (!set.atEnd()) {
                QString bus;
                QDBusObjectPath target;
                set.beginStructure();
                set >> bus >> target;
                set.endStructure();
                if (kind == labelledByRelation)
                    names << name(target.path());
            }
            set.endArray();
            set.endStructure();
        }
        set.endArray();
        return names;
    }

private:
    static QDBusMessage wait(const QDBusConnection& bus, const QDBusMessage& message)
    {
        QDBusPendingCall pending = bus.asyncCall(message, 10000);
        if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, 15000))
            return message.createErrorReply(QDBusError::Timeout, QStringLiteral("no answer"));
        return pending.reply();
    }
    static QString reference(const QVariant& value)
    {
        const auto argument = value.value<QDBusArgument>();
        QString bus;
        QDBusObjectPath target;
        argument.beginStructure();
        argument >> bus >> target;
        argument.endStructure();
        return target.path();
    }

    // The application is the bus client whose root is called as this application is.
    void findApplication()
    {
        const QStringList names = m_bus.interface()->registeredServiceNames().value();
        for (const QString& candidate : names) {
            if (!candidate.startsWith(u':') || candidate == m_bus.baseService())
                continue;
            QDBusMessage message = QDBusMessage::createMethodCall(candidate, QStringLiteral("/org/a11y/atspi/accessible/root"),
                                                                  QStringLiteral("org.freedesktop.DBus.Properties"),
                                                                  QStringLiteral("Get"));
            message.setArguments({QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
            const QDBusMessage reply = wait(m_bus, message);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                && reply.arguments().front().value<QDBusVariant>().variant().toString()
                       == QCoreApplication::applicationName()) {
                m_application = candidate;
                return;
            }
        }
    }

    QDBusConnection m_bus{QString()};
    QString m_application;
};

} // namespace kavel::test
