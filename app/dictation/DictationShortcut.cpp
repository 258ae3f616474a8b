/*
 * Turns key presses into dictation shortcuts, compares and displays them, and converts them to and
 * from stored JSON. modifiersOf() translates Qt's modifier flags into the struct's own bits, which
 * capture() keeps and matches() compares. encode() writes a map of shortcuts, and decode() starts
 * from the defaults and replaces them only once the whole input has proved readable. The target
 * names from toText() are part of that stored form.
 */
#include "dictation/DictationShortcut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>

namespace kavel {

namespace {

// Relies on Qt numbering the function keys in one unbroken run; F21 and above do not count.
bool isFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F20;
}

} // namespace

// Key_unknown and 0 are included, so a press without a usable key cannot become a shortcut either.
bool DictationShortcut::isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_unknown:
    case 0:
        return true;
    default:
        return false;
    }
}

namespace {

// The way back from modifiersOf(), used for display; bits other than these four are ignored.
Qt::KeyboardModifiers qtModifiers(std::uint32_t modifiers)
{
    Qt::KeyboardModifiers result;
    if (modifiers & DictationShortcut::shift)
        result |= Qt::ShiftModifier;
    if (modifiers & DictationShortcut::meta)
        result |= Qt::MetaModifier;
    if (modifiers & DictationShortcut::alt)
        result |= Qt::AltModifier;
    if (modifiers & DictationShortcut::control)
        result |= Qt::ControlModifier;
    return result;
}

std::optional<DictationShortcut> shortcutFrom(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue code = object.value(QStringLiteral("keyCode"));
    const QJsonValue modifiers = object.value(QStringLiteral("modifiers"));
    const QJsonValue label = object.value(QStringLiteral("keyLabel"));
    if (!code.isDouble() || !modifiers.isDouble() || !label.isString())
        return std::nullopt;
    const double keyCode = code.toDouble();
    const double bits = modifiers.toDouble();
    // JSON numbers are doubles, so whole numbers are recognised by surviving the conversion: 12.5
    // becomes 12 and is refused. The upper limits are those of the int and the 32-bit field they
    // go into.
    if (keyCode != double(qint64(keyCode)) || keyCode < 0 || keyCode > 0x7fffffff || bits != double(qint64(bits))
        || bits < 0 || bits > 0xffffffff)
        return std::nullopt;
    return DictationShortcut{int(keyCode), std::uint32_t(bits), label.toString()};
}

} // namespace

// These names are written into stored shortcuts, so renaming one makes decode() refuse older data.
QString toText(DictationShortcutTarget target)
{
    switch (target) {
    case DictationShortcutTarget::focused:
        return QStringLiteral("focused");
    case DictationShortcutTarget::title:
        return QStringLiteral("title");
    case DictationShortcutTarget::note:
        return QStringLiteral("note");
    }
    return {};
}

// Searches through toText(), so reading and writing share one set of names.
std::optional<DictationShortcutTarget> dictationShortcutTargetFromText(const QString& text)
{
    for (const DictationShortcutTarget target : allDictationShortcutTargets) {
        if (toText(target) == text)
            return target;
    }
    return std::nullopt;
}

std::uint32_t DictationShortcut::modifiersOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers held = event.modifiers();
    std::uint32_t bits = 0;
    if (held & Qt::ShiftModifier)
        bits |= shift;
    if (held & Qt::MetaModifier)
        bits |= meta;
    if (held & Qt::AltModifier)
        bits |= alt;
    if (held & Qt::ControlModifier)
        bits |= control;
    return bits;
}

std::optional<DictationShortcut> DictationShortcut::capture(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return std::nullopt;
    const int key = event.key();
    const std::uint32_t bits = modifiersOf(event);
    // Shift+D stops here, as Shift is not among the three bits tested; Shift+F5 passes as a
    // function key.
    if (!(bits & (meta | alt | control)) && !isFunctionKey(key))
        return std::nullopt;
    if (isModifierKey(key))
        return std::nullopt;
    // A key that Qt cannot name would leave the shortcut without a label.
    const QString name = QKeySequence(key).toString(QKeySequence::NativeText);
    if (name.isEmpty())
        return std::nullopt;
    // Letters as the key caps show them; named keys ("Space", "F5") as the desktop names them.
    return DictationShortcut{key, bits & mask, name.size() == 1 ? name.toUpper() : name};
}

// Both sides are masked, since decoded modifiers may carry further bits.
bool DictationShortcut::matches(const QKeyEvent& event) const
{
    return event.key() == keyCode && (modifiersOf(event) & mask) == (modifiers & mask);
}

bool DictationShortcut::sameKeys(const DictationShortcut& other) const
{
    return keyCode == other.keyCode && (modifiers & mask) == (other.modifiers & mask);
}

QString DictationShortcut::display() const
{
    // Key_A is a placeholder that makes Qt write the modifiers in the desktop's style:
    // "Alt+Shift+A" loses its last character, and the label "D" makes it "Alt+Shift+D". Without
    // modifiers only the label remains, as in "F5".
    const QString modifierText =
        QKeySequence(QKeyCombination(qtModifiers(modifiers), Qt::Key_A)).toString(QKeySequence::NativeText).chopped(1);
    return modifierText + keyLabel;
}

namespace DictationShortcutStorage {

const DictationShortcuts& defaults()
{
    static const DictationShortcuts shortcuts{
        {DictationShortcutTarget::focused,
         {Qt::Key_D, DictationShortcut::alt | DictationShortcut::shift, QStringLiteral("D")}},
        {DictationShortcutTarget::title, {Qt::Key_T, DictationShortcut::alt | DictationShortcut::shift, QStringLiteral("T")}},
        {DictationShortcutTarget::note, {Qt::Key_N, DictationShortcut::alt | DictationShortcut::shift, QStringLiteral("N")}},
    };
    return shortcuts;
}

QByteArray encode(const DictationShortcuts& shortcuts)
{
    QJsonArray array;
    // The map is ordered by target, so equal shortcuts give the same order in the array.
    for (const auto& [target, shortcut] : shortcuts) {
        array.append(toText(target));
        array.append(QJsonObject{{QStringLiteral("keyCode"), shortcut.keyCode},
                                 {QStringLiteral("modifiers"), qint64(shortcut.modifiers)},
                                 {QStringLiteral("keyLabel"), shortcut.keyLabel}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

DictationShortcuts decode(const std::optional<QByteArray>& data)
{
    DictationShortcuts result = defaults();
    if (!data)
        return result;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return result;
    const QJsonArray array = document.array();
    if (array.size() % 2 != 0)
        return result;
    // Collected apart from `result`, so an error in a later pair still returns the untouched
    // defaults.
    DictationShortcuts decoded;
    for (qsizetype i = 0; i < array.size(); i += 2) {
        const QJsonValue name = array.at(i);
        if (!name.isString())
            return result;
        const std::optional<DictationShortcutTarget> target = dictationShortcutTargetFromText(name.toString());
        // The even size checked above guarantees that i + 1 exists.
        const std::optional<DictationShortcut> shortcut = shortcutFrom(array.at(i + 1));
        if (!target || !shortcut)
            return result;
        // When a target appears twice, the later entry wins.
        decoded.insert_or_assign(*target, *shortcut);
    }
    // Targets absent from the data keep their defaults: with only "title" stored, focused and note
    // stay as they are.
    for (const auto& [target, shortcut] : decoded)
        result[target] = shortcut;
    return result;
}

} // namespace DictationShortcutStorage

} // namespace kavel
