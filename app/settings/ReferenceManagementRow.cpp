/*
 * Shows one reference as an editable name and, for a tag, a line of colour swatches, and sends
 * edits straight to the store. Nothing is kept here about the colour: the dot and the swatches ask
 * the store for it whenever they are painted or refreshed. The row does not watch the store
 * itself; its owner calls update() after a change, and refresh() then brings button, placeholder
 * and colours in line.
 */
#include "settings/ReferenceManagementRow.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "settings/ColorSwatch.h"
#include "store/WorklogStoreReferences.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "ui/palette/ReferenceColors.h"
#include "workflows/reports/OverlayParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace kavel {

namespace {

// The tag's colour as a small dot before its marker.
class ColorDot final : public QWidget {
public:
    // The colour comes as a function, not a value, and is asked for at each paint, so a plain
    // update() is enough to show a new one.
    ColorDot(std::function<std::optional<ReferenceColorToken>()> color, QWidget* parent)
        : QWidget(parent), m_color(std::move(color))
    {
        setFixedSize(7, 7);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const std::optional<ReferenceColorToken> token = m_color();
        // Without a colour nothing is painted, but the fixed size still holds the place, so the
        // marker does not shift when a colour is set or taken away.
        if (!token)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(baseColor(*token));
        p.drawEllipse(QRectF(rect()));
    }

private:
    std::function<std::optional<ReferenceColorToken>()> m_color;
};

QString marker(ReferenceKind kind)
{
    return kind == ReferenceKind::project ? QStringLiteral("#") : QStringLiteral("@");
}

} // namespace

ReferenceManagementRow::ReferenceManagementRow(WorklogStore& store, const WorklogReference& reference, QWidget* parent)
    : QWidget(parent), m_store(store), m_reference(reference)
{
    setObjectName(QStringLiteral("referenceRow-") + m_reference.id());
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* panel = new RoundedPanel(Palette::panel, Palette::line, 12, this);
    frame->addWidget(panel);
    auto* lines = new QVBoxLayout(panel);
    lines->setContentsMargins(13, 13, 13, 13);
    lines->setSpacing(10);

    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    auto* cell = new QWidget(panel);
    // The fixed width lets the name fields of all rows start at the same x, whether or not a dot
    // is painted.
    cell->setFixedWidth(28);
    auto* cellRow = new QHBoxLayout(cell);
    cellRow->setContentsMargins(0, 0, 0, 0);
    cellRow->setSpacing(5);
    m_dot = new ColorDot([this] { return storeReferences(m_store).referenceColor(m_reference); }, cell);
    cellRow->addWidget(m_dot);
    cellRow->addWidget(overlayLabel(marker(m_reference.kind), 13, QFont::Bold, Palette::muted, cell));
    cellRow->addStretch(1);
    first->addWidget(cell);
    m_name = new QLineEdit(m_reference.name, panel);
    m_name->setObjectName(QStringLiteral("referenceName-") + m_reference.id());
    m_name->setFrame(false);
    m_name->setFont(systemFont(13, QFont::DemiBold));
    // textEdited comes from typing only, not from setText, so rename() has to call refresh()
    // itself after it writes the field.
    connect(m_name, &QLineEdit::textEdited, this, &ReferenceManagementRow::refresh);
    // Return reaches rename() even while the button is disabled; what then happens is decided by
    // the result of renameReference.
    connect(m_name, &QLineEdit::returnPressed, this, &ReferenceManagementRow::rename);
    first->addWidget(m_name, 1);
    m_rename = new KavelButton(QString(), true, panel);
    m_rename->setObjectName(QStringLiteral("renameReference-") + m_reference.id());
    connect(m_rename, &KavelButton::clicked, this, &ReferenceManagementRow::rename);
    first->addWidget(m_rename);
    lines->addLayout(first);

    // For a person m_swatches stays empty, and the loops over it do nothing.
    if (m_reference.kind == ReferenceKind::project) {
        auto* second = new QHBoxLayout;
        second->setSpacing(9);
        second->addWidget(languageLabel([] { return l10n(u"Farbe"); }, 10, QFont::DemiBold, Palette::muted, panel));
        // The empty entry comes first and stands for neutral: a click on its swatch passes nullopt
        // to the store.
        std::vector<std::optional<ReferenceColorToken>> tokens{std::nullopt};
        for (const ReferenceColorToken token : allReferenceColorTokens)
            tokens.emplace_back(token);
        for (const auto& token : tokens) {
            auto* swatch = new ColorSwatch(token, panel);
            swatch->setObjectName(QStringLiteral("referenceColor-") + m_reference.id() + u'-' +
                                  (token ? toText(*token) : QStringLiteral("neutral")));
            // The token is captured by copy, since the vector it comes from ends with the
            // constructor. The reference is read through this at the click, so it is the one last
            // given to update().
            connect(swatch, &ColorSwatch::clicked, this,
                    [this, token] { storeReferences(m_store).setReferenceColor(token, m_reference); });
            second->addWidget(swatch);
            m_swatches.push_back(swatch);
        }
        second->addStretch(1);
        lines->addLayout(second);
    }

    followLanguage(this, [this] {
        m_rename->setText(l10n(u"Umbenennen"));
        // The field holds the name itself; what it is for is its name.
        m_name->setAccessibleName(l10n(u"Name des Verweises"));
        for (ColorSwatch* swatch : m_swatches)
            swatch->applyTexts();
    });
    // Comes last because refresh() uses the field, the button, the dot and the swatches.
    refresh();
}

// Leaves the text in the field alone, so a half-typed name survives a change in the store; only
// the placeholder takes the new name.
void ReferenceManagementRow::update(const WorklogReference& reference)
{
    m_reference = reference;
    refresh();
}

void ReferenceManagementRow::refresh()
{
    m_name->setPlaceholderText(m_reference.name);
    const QString cleaned = WorklogReference::clean(m_name->text());
    // Compares the cleaned text, so input that cleans to nothing or to the present name cannot be
    // sent with the button. With "Alpha" stored, "Alpha" leaves it disabled and "Beta" enables it.
    m_rename->setEnabled(!cleaned.isEmpty() && cleaned != m_reference.name);
    const std::optional<ReferenceColorToken> color = storeReferences(m_store).referenceColor(m_reference);
    // Two empty optionals compare equal, so a tag without a colour marks the neutral swatch.
    for (ColorSwatch* swatch : m_swatches)
        swatch->setSelected(swatch->token() == color);
    m_dot->update();
}

// On failure the typed text stays for another try. m_reference is not changed here; a new one
// comes through update().
void ReferenceManagementRow::rename()
{
    // The outcome is the pane's message; a success shows the name as the store wrote it.
    if (storeReferences(m_store).renameReference(m_reference, m_name->text()))
        m_name->setText(WorklogReference::clean(m_name->text()));
    refresh();
}

} // namespace kavel
