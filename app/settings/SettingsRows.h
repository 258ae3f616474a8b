#pragma once

#include "foundation/l10n/FollowLanguage.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/PaletteColor.h"

#include <QFont>
#include <QString>

#include <functional>

class QLabel;
class QLayout;
class QScrollArea;
class QObject;
class QWidget;

namespace kavel {

// A text of the Settings window, rendered anew whenever it is shown in another language.
using SettingsText = std::function<QString()>;

// The label after a symbol of the label's size, both at the top of one line.
QWidget* symbolLine(const QString& symbol, PaletteColor color, QLabel* text, QWidget* parent, int side = 13);

// The title (23 semibold) over the subtitle (12, muted) with which a pane begins.
QWidget* paneHeader(SettingsText title, SettingsText subtitle, QWidget* parent);

// The content on the panel colour, 18 in from a rounded outline.
QWidget* settingsCard(QLayout* content, QWidget* parent);

// A vertical scroll area without a frame over the pane's own background, holding `content`.
QScrollArea* settingsScrollArea(QWidget* content, QWidget* parent);

// "Änderungen werden automatisch lokal gespeichert." with which the editing panes end.
QLabel* settingsFooter(QWidget* parent);

} // namespace kavel
