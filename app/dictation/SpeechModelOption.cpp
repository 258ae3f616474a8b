/*
 * Draws one selectable card for a speech model and a row about its files on disk, both filled from
 * the LocalDictation engine. Clicks only pass requests to the engine, selectModel() or
 * deleteModel(); neither handler touches the display. The display follows in refresh(), which
 * reads selection, readiness, stored bytes and catalogue entry afresh. Apart from the first call
 * in the constructor nothing here triggers refresh(), as no engine or language signal is
 * connected, so the owner has to call it after such changes. The engine is held by reference and
 * must outlive the widget.
 */
#include "dictation/SpeechModelOption.h"

#include "dictation/SpeechModelVariantTexts.h"
#include "dictation/engine/LocalDictation.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ByteCountText.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace kavel {

namespace {

constexpr double callout = 12;
constexpr double caption = 11;

// Converts an unsigned byte count to a signed one without wrapping: anything above
// 9223372036854775807 becomes that maximum instead of a negative number. The comparison is made in
// unsigned arithmetic, before the cast.
std::int64_t capped(std::uint64_t bytes)
{
    return std::int64_t(std::min<std::uint64_t>(bytes, std::uint64_t(std::numeric_limits<std::int64_t>::max())));
}

// The whole card is the button: its labels let every click through.
class ModelCard final : public QAbstractButton {
public:
    explicit ModelCard(QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        // Qt is not asked to keep one card checked among several. That follows from each option
        // comparing its variant with the engine's single selected one.
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        // The card takes focus by the Tab key but not by a mouse click.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    // A click never unselects: the engine decides what is selected.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isChecked();
        const double width = selected ? 1.5 : 1;
        // A pen paints half its width on either side of the path, so the outline is inset by that
        // half to stay inside the widget. For a selected card with width 1.5 that is 0.75 on each
        // side.
        const QRectF outline = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        QPainterPath shape;
        shape.addRoundedRect(outline, 8, 8);
        // The fill comes before the stroke, otherwise it would cover the inner half of the
        // outline.
        painter.fillPath(shape, Palette::paper.resolve(*this));
        painter.setPen(QPen((selected ? Palette::kavelDeep : Palette::line).resolve(*this), width));
        painter.drawPath(shape);
    }
};

void letClicksThrough(QWidget* widget)
{
    // Mouse events skip this widget and reach the card under it. A child left out of this would be
    // a spot where pressing the card might do nothing.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

SpeechModelOption::SpeechModelOption(LocalDictation& speech, SpeechModelVariant variant, QWidget* parent)
    : QWidget(parent), m_speech(speech), m_variant(variant)
{
    // The variant's text form ends the object names, which keeps them distinct between options and
    // independent of the interface language.
    const QString raw = toText(variant);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_card = new ModelCard(this);
    m_card->setObjectName(QStringLiteral("localDictationModel-") + raw);
    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    m_radio = new SymbolView(QStringLiteral("circle"), 16, Palette::muted, m_card);
    row->addWidget(m_radio, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    m_title = tokenLabel(m_card, callout, QFont::DemiBold, Palette::ink);
    m_size = tokenLabel(m_card, caption, QFont::Normal, Palette::ink);
    m_size->setObjectName(QStringLiteral("localDictationModelSize-") + raw);
    m_size->setFont(monospacedFont(caption));
    m_downloaded = new SymbolView(QStringLiteral("checkmark.circle.fill"), 14, Palette::kavelDeep, m_card);
    heading->addWidget(m_title);
    heading->addStretch(1);
    heading->addWidget(m_size);
    heading->addWidget(m_downloaded);
    text->addLayout(heading);
    m_detail = wrappedTokenLabel(m_card, caption, QFont::Normal, Palette::muted);
    text->addWidget(m_detail);
    row->addLayout(text, 1);
    for (QWidget* child : std::initializer_list<QWidget*>{m_radio, m_title, m_size, m_downloaded, m_detail})
        letClicksThrough(child);
    // The check mark does not move here. It changes once the engine has another selected variant
    // and refresh() runs.
    connect(m_card, &QAbstractButton::clicked, this, [this] { m_speech.selectModel(m_variant); });
    column->addWidget(m_card);

    // The storage row is a sibling of the card, not a child, so pressing delete does not also
    // select the model, and the row stays usable while the card is disabled.
    m_storage = new QWidget(this);
    auto* storage = new QHBoxLayout(m_storage);
    storage->setContentsMargins(12, 0, 12, 6);
    m_stored = tokenLabel(m_storage, caption, QFont::Normal, Palette::muted);
    m_stored->setObjectName(QStringLiteral("localDictationStored-") + raw);
    m_delete = new PlainButton(QString(), QStringLiteral("trash"), m_storage);
    m_delete->setObjectName(QStringLiteral("localDictationDelete-") + raw);
    m_delete->setTextFont(systemFont(caption));
    m_delete->setSymbolSide(12);
    m_delete->setForeground(Palette::danger);
    connect(m_delete, &QAbstractButton::clicked, this, [this] { m_speech.deleteModel(m_variant); });
    storage->addWidget(m_stored);
    storage->addStretch(1);
    storage->addWidget(m_delete);
    column->addWidget(m_storage);
    refresh();
}

void SpeechModelOption::refresh()
{
    const bool selected = m_speech.selectedVariant() == m_variant;
    // Ready and stored are separate facts: an interrupted download has bytes on disk without being
    // ready.
    const bool ready = m_speech.readyVariants().count(m_variant) > 0;
    const auto found = m_speech.storedBytes().find(m_variant);
    // A variant without an entry counts as zero bytes. The iterator is compared with the end() of
    // a second call, so storedBytes() has to hand out the same container both times.
    const std::uint64_t stored = found == m_speech.storedBytes().end() ? 0 : found->second;
    const std::optional<speech::ModelDescriptor> model = m_speech.model(m_variant);
    const QString title = speechModelTitle(m_variant);

    m_card->setChecked(selected);
    // A variant the catalogue does not offer cannot be chosen.
    m_card->setEnabled(model.has_value());
    m_card->setAccessibleName(title);
    m_card->setAccessibleDescription(selected ? l10n(u"Ausgewählt") : l10n(u"Nicht ausgewählt"));
    m_card->update();
    m_radio->setSymbol(selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"));
    m_radio->setColor(selected ? Palette::kavelDeep : Palette::muted);
    m_title->setText(title);
    // A variant the catalogue does not offer has no size to tell.
    m_size->setText(model ? byteCountText(model->downloadBytes()) : l10n(u"Nicht verfügbar"));
    // The fixed-width font suits the digits of a size; the words that replace it use the normal
    // one.
    m_size->setFont(model ? monospacedFont(caption) : systemFont(caption));
    m_downloaded->setVisible(ready);
    m_downloaded->setAccessibleName(l10n(u"Modell heruntergeladen"));
    m_detail->setText(speechModelDetail(m_variant));

    // With zero bytes the whole row disappears, delete button included. With 500 bytes and no
    // ready model it shows the text for an incomplete download; once the model is ready, the text
    // for a stored one.
    m_storage->setVisible(stored != 0);
    const QString bytes = byteCountText(capped(stored));
    m_stored->setText(ready ? l10n(u"Gespeichert: %@", {bytes}) : l10n(u"Unvollständiger Download: %@", {bytes}));
    m_delete->setText(l10n(u"Löschen"));
    m_delete->setToolTip(
        l10n(u"Entfernt die Dateien von %@, auch unvollständige Downloads. Das Modell kann später erneut geladen werden.",
             {title}));
    // The visible label is the same word on each option, so the accessible name adds the model's
    // title to tell them apart.
    m_delete->setAccessibleName(l10n(u"%@ löschen", {title}));
}

} // namespace kavel
