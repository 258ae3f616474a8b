#include "ui/controls/TimeFields.h"

#include "domain/features/TimeInput.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kavel {

namespace {

QLineEdit* timeField(QWidget* parent, const QString& identifier, const QString& prompt)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(identifier);
    field->setPlaceholderText(prompt);
    field->setFont(systemFont(14));
    field->setMinimumWidth(90);
    return field;
}

QString read(const TimeFields::TextBinding& binding)
{
    return binding.get ? binding.get() : QString();
}

} // namespace

TimeFields::TimeFields(TextBinding start, TextBinding end, std::int64_t minimum, QWidget* parent)
    : QWidget(parent), m_start(std::move(start)), m_end(std::move(end)), m_minimum(minimum)
{
    setObjectName(QStringLiteral("timeFields"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    m_startLabel = tokenLabel(this, 11, QFont::Normal, Palette::muted);
    m_endLabel = tokenLabel(this, 11, QFont::Normal, Palette::muted);
    m_durationLabel = tokenLabel(this, 11, QFont::Normal, Palette::muted);
    // The prompts are examples of the format, the same in every language.
    m_startField = timeField(this, QStringLiteral("startTimeField"), QStringLiteral("08:00"));
    m_endField = timeField(this, QStringLiteral("endTimeField"), QStringLiteral("08:30"));
    m_durationField = timeField(this, QStringLiteral("durationField"), QStringLiteral("45m"));
    grid->addWidget(m_startLabel, 0, 0);
    grid->addWidget(m_endLabel, 0, 1);
    grid->addWidget(m_durationLabel, 0, 2);
    grid->addWidget(m_startField, 1, 0);
    grid->addWidget(m_endField, 1, 1);
    grid->addWidget(m_durationField, 1, 2);
    column->addLayout(grid);
    m_message = tokenLabel(this, 11, QFont::Normal, Palette::danger, QStringLiteral("timeValidation"));
    wrapWords(*m_message);
    column->addWidget(m_message);

    // Only the user's own typing arrives here (textEdited); the view's own writes do not.
    connect(m_startField, &QLineEdit::textEdited, this, &TimeFields::startEdited);
    connect(m_endField, &QLineEdit::textEdited, this, &TimeFields::endEdited);
    connect(m_durationField, &QLineEdit::textEdited, this, &TimeFields::durationEdited);

    // The texts the view starts with run no change handling.
    m_seenStart = read(m_start);
    m_seenEnd = read(m_end);
    m_duration = TimeInput::durationText(m_seenStart, m_seenEnd);
    applyTexts();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] { applyTexts(); });
}

bool TimeFields::valid(QStringView start, QStringView end, std::int64_t minimum)
{
    const auto s = TimeInput::parse(start);
    const auto e = TimeInput::parse(end);
    return s && e && *s >= 0 && *e <= 1440 && *e - *s >= minimum;
}

bool TimeFields::valid() const
{
    return valid(read(m_start), read(m_end), m_minimum);
}

void TimeFields::applyDuration()
{
    m_derivedStart = read(m_start);
    const auto s = TimeInput::parse(m_derivedStart);
    const auto d = TimeInput::parseDuration(m_duration);
    if (s && d && *s >= 0 && *s + *d <= 1440 && *d >= m_minimum)
        m_derivedEnd = TimelineLogic::format(*s + *d);
    else
        m_derivedEnd = QString();
    if (m_end.set)
        m_end.set(m_derivedEnd);
}

void TimeFields::sync()
{
    handleChanges();
}

QString TimeFields::message() const
{
    if (valid())
        return {};
    const QString minimum = QString::number(m_minimum);
    if (m_durationIsSource && TimeInput::parse(read(m_start)))
        return l10n(u"Dauer wie 45m oder 1h 20m eingeben. Mindestens %@ Minuten; das Ende muss am selben Tag liegen.",
                    {minimum});
    return l10n(u"Bitte HH:MM eingeben. Das Ende muss mindestens %@ Minuten nach dem Beginn liegen.", {minimum});
}

void TimeFields::startEdited(const QString& text)
{
    if (m_start.set)
        m_start.set(text);
    if (m_durationIsSource)
        applyDuration();
    handleChanges();
    Q_EMIT edited();
}

void TimeFields::endEdited(const QString& text)
{
    if (m_end.set)
        m_end.set(text);
    handleChanges();
    Q_EMIT edited();
}

void TimeFields::durationEdited(const QString& text)
{
    m_duration = text;
    m_durationIsSource = true;
    applyDuration();
    handleChanges();
    Q_EMIT edited();
}

void TimeFields::handleChanges()
{
    const QString start = read(m_start);
    const QString end = read(m_end);
    if (start != m_seenStart) {
        m_seenStart = start;
        if (!(m_durationIsSource && start == m_derivedStart)) {
            m_durationIsSource = false;
            m_duration = TimeInput::durationText(start, end);
        }
    }
    if (end != m_seenEnd) {
        m_seenEnd = end;
        if (!(m_durationIsSource && end == m_derivedEnd)) {
            m_durationIsSource = false;
            m_duration = TimeInput::durationText(start, end);
        }
    }
    showTexts();
}

void TimeFields::showTexts()
{
    // A field already showing its text is left alone, so that the caret stays where it is.
    const auto put = [](QLineEdit* field, const QString& text) {
        if (field->text() != text)
            field->setText(text);
    };
    put(m_startField, read(m_start));
    put(m_endField, read(m_end));
    put(m_durationField, m_duration);
    const QString text = message();
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

void TimeFields::applyTexts()
{
    m_startLabel->setText(l10n(u"Von"));
    m_endLabel->setText(l10n(u"Bis"));
    m_durationLabel->setText(l10n(u"Dauer"));
    // A screen reader names each field by the label beside it.
    m_startField->setAccessibleName(m_startLabel->text());
    m_endField->setAccessibleName(m_endLabel->text());
    m_durationField->setAccessibleName(m_durationLabel->text());
    m_durationField->setToolTip(l10n(u"45m, 1h 20m oder 1,5h eingeben. Das Ende wird automatisch berechnet."));
    showTexts();
}

} // namespace kavel
