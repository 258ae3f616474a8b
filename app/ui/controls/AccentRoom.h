#pragma once

#include <QFont>
#include <QMargins>

class QLabel;

namespace kavel {

// The rows above a font's ascent and below its descent that the accents over capitals ("Ü",
// "É", "Ż") and the hooks below the line ("ą", "ç") of the interface's languages reach into: a
// line exactly as tall as the font cuts them off.
QMargins accentRoom(const QFont& font);

// Keeps the label's accentRoom above its first line and below its last, on top of its own
// margins, again on every change of its font: a label that wraps is as tall as its lines, and
// its first line would lose the dots of an "Ü".
void keepAccentRoom(QLabel& label);

// Wraps the label's text at word boundaries, with the room of keepAccentRoom.
void wrapWords(QLabel& label);

} // namespace kavel
