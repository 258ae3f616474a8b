/*
 * Lets the user choose the application's look and keeps the pane in step with the appearance
 * object it edits. The pane keeps no copy of the settings: an edit goes to a setter of that
 * object, whose change signals lead back to refresh(), which rewrites the widgets from it. A
 * change made elsewhere therefore shows here in the same way. The widgets must all exist before
 * refresh() can run, as it uses them without a null check.
 */
#include "settings/AppearancePane.h"

#include "foundation/l10n/AppLocalization.h"
#include "settings/MinuteTimeField.h"
#include "settings/SettingsRows.h"
#include "settings/SettingsServices.h"
#include "ui/appearance/AppAppearance.h"
#include "ui/controls/Divider.h"
#include "ui/controls/SymbolView.h"
#include "ui/palette/Palette.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kavel {

namespace {

QString description(AppAppearanceMode mode)
{
    // With no default branch, a compiler can warn when a mode is added without its sentence here.
    switch (mode) {
    case AppAppearanceMode::light: return l10n(u"Keep Light Mode on.");
    case AppAppearanceMode::dark: return l10n(u"Keep Dark Mode on.");
    case AppAppearanceMode::system:
        return l10n(u"Follow macOS appearance, including its automatic Light and Dark changes.");
    case AppAppearanceMode::scheduled: return l10n(u"Switch between Light and Dark at the times you choose, every day.");
    }
    return {};
}

} // namespace

// Edits the appearance given by the services, or the shared one where none is given. Only a
// reference is kept, so that object must outlive the pane.
AppearancePane::AppearancePane(const SettingsContext& context, QWidget* parent)
    : QWidget(parent),
      m_appearance(context.services.appearance ? *context.services.appearance : AppAppearance::shared())
{
    setObjectName(QStringLiteral("appearancePane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(24);
    column->addWidget(paneHeader([] { return l10n(u"Appearance"); },
                                 [] { return l10n(u"Choose how KavelWorklog looks on this Mac."); }, this));

    auto* card = new QVBoxLayout;
    card->setSpacing(16);
    auto* modeRow = new QHBoxLayout;
    QLabel* modeTitle = languageLabel([] { return l10n(u"Appearance"); }, 13, QFont::Normal, Palette::ink, this);
    modeRow->addWidget(modeTitle);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("appearanceMode"));
    // As wide as its choices in the language in force, not in the one it first showed in.
    m_mode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    modeTitle->setBuddy(m_mode);
    // activated comes only from the user's choice, so the refill in refresh() never writes a mode
    // back. The item's data is read before setMode(), whose signal may rebuild the items; data
    // that names no mode is ignored.
    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        if (const auto mode = appAppearanceModeFromText(m_mode->itemData(index).toString()))
            m_appearance.setMode(*mode);
    });
    modeRow->addWidget(m_mode);
    modeRow->addStretch(1);
    card->addLayout(modeRow);
    m_description = wrappedTokenLabel(this, 12, QFont::Normal, Palette::muted);
    card->addWidget(m_description);

    // The divider, both times and their note share one parent, so that refresh() shows or hides
    // them together.
    m_schedule = new QWidget(this);
    auto* schedule = new QVBoxLayout(m_schedule);
    schedule->setContentsMargins(0, 0, 0, 0);
    schedule->setSpacing(12);
    schedule->addWidget(new Divider(m_schedule));
    auto* times = new QFormLayout;
    times->setLabelAlignment(Qt::AlignLeft);
    m_lightStart = new MinuteTimeField(m_schedule);
    m_lightStart->setObjectName(QStringLiteral("appearanceLightStart"));
    connect(m_lightStart, &MinuteTimeField::minutesEdited, this,
            [this](qint64 minutes) { m_appearance.setLightStartMinute(minutes); });
    m_darkStart = new MinuteTimeField(m_schedule);
    m_darkStart->setObjectName(QStringLiteral("appearanceDarkStart"));
    connect(m_darkStart, &MinuteTimeField::minutesEdited, this,
            [this](qint64 minutes) { m_appearance.setDarkStartMinute(minutes); });
    QLabel* lightTitle = languageLabel([] { return l10n(u"Light starts at"); }, 12, QFont::Normal, Palette::ink,
                                       m_schedule);
    QLabel* darkTitle = languageLabel([] { return l10n(u"Dark starts at"); }, 12, QFont::Normal, Palette::ink,
                                      m_schedule);
    lightTitle->setBuddy(m_lightStart);
    darkTitle->setBuddy(m_darkStart);
    times->addRow(lightTitle, m_lightStart);
    times->addRow(darkTitle, m_darkStart);
    schedule->addLayout(times);
    m_scheduleNote = wrappedTokenLabel(m_schedule, 12, QFont::Normal, Palette::muted);
    schedule->addWidget(m_scheduleNote);
    card->addWidget(m_schedule);

    // Stands outside m_schedule, so that the look in force can be read in every mode.
    auto* current = new QHBoxLayout;
    current->setSpacing(6);
    m_currentSymbol = new SymbolView(QStringLiteral("moon.fill"), 12, Palette::ink, this);
    current->addWidget(m_currentSymbol);
    m_current = wrappedTokenLabel(this, 12, QFont::DemiBold, Palette::ink);
    m_current->setObjectName(QStringLiteral("appearanceCurrent"));
    current->addWidget(m_current, 1);
    card->addLayout(current);
    column->addWidget(settingsCard(card, this));
    column->addWidget(settingsFooter(this));
    column->addStretch(1);

    connect(&m_appearance, &AppAppearance::modeChanged, this, &AppearancePane::refresh);
    connect(&m_appearance, &AppAppearance::lightStartMinuteChanged, this, &AppearancePane::refresh);
    connect(&m_appearance, &AppAppearance::darkStartMinuteChanged, this, &AppearancePane::refresh);
    // The look can change while the chosen mode stays the same, as when a scheduled time is
    // reached, so modeChanged alone would leave the "Currently" line stale.
    connect(&m_appearance, &AppAppearance::effectiveModeChanged, this, &AppearancePane::refresh);
    // Apart from the signals above, this is the constructor's only way to refresh(), so the first
    // filling of the widgets rests on it.
    followLanguage(this, [this] { refresh(); });
}

void AppearancePane::refresh()
{
    {
        // Clearing and refilling moves the current index several times; the blocker keeps these
        // steps from reaching listeners as changes.
        const QSignalBlocker blocker(m_mode);
        m_mode->clear();
        for (const AppAppearanceMode mode : allAppAppearanceModes)
            m_mode->addItem(title(mode), toText(mode));
        // clear() dropped the selection, so it is found again by the mode's text, which does not
        // depend on the titles or their order. A mode missing from the list gives -1, which leaves
        // nothing selected.
        m_mode->setCurrentIndex(m_mode->findData(toText(m_appearance.mode())));
        m_mode->setAccessibleName(l10n(u"Appearance"));
    }
    m_description->setText(description(m_appearance.mode()));
    m_schedule->setVisible(m_appearance.mode() == AppAppearanceMode::scheduled);
    // Both times are filled even while hidden, so that they are right as soon as the schedule is
    // shown.
    m_lightStart->setMinutes(m_appearance.lightStartMinute());
    m_darkStart->setMinutes(m_appearance.darkStartMinute());
    // Light at 420 and dark at 420 gives the first note; 420 and 1140 gives the second.
    m_scheduleNote->setText(m_appearance.lightStartMinute() == m_appearance.darkStartMinute()
                                ? l10n(u"Matching times keep Dark Mode on all day.")
                                : l10n(u"Times follow your Mac's current time zone, including daylight saving time. "
                                       u"The schedule also updates after wake."));
    // Taken from the look in force, not the chosen mode: with the schedule chosen and dark in
    // force, the line shows the moon and the title of dark.
    const bool dark = m_appearance.effectiveMode() == AppearanceLook::dark;
    m_currentSymbol->setSymbol(dark ? QStringLiteral("moon.fill") : QStringLiteral("sun.max.fill"));
    m_current->setText(l10n(u"Currently: ") + title(dark ? AppAppearanceMode::dark : AppAppearanceMode::light));
}

} // namespace kavel
