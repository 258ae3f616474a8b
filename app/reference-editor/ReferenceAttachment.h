#pragma once

#include "domain/references/ReferenceColorToken.h"
#include "domain/references/WorklogReference.h"

#include <QFont>
#include <QSizeF>
#include <QTextCharFormat>

#include <optional>

namespace kavel {

// A token: the one object character that stands for a reference in an editor's document. Its
// character format carries the reference and the markup exactly as it stood in the text, so the
// document always writes back what it was loaded with; it also keeps the font and colour the
// token was made with, until the text is loaded again. The look is the editor's (ReferenceCell).
struct ReferenceAttachment {
    // The object type of a token's format; the editor's document draws it with ReferenceCell.
    static constexpr int objectType = QTextFormat::UserObject + 1;

    WorklogReference reference;
    QString encoded;
    QFont font;
    std::optional<ReferenceColorToken> color;

    // The marker followed by the name, as the token shows it.
    QString label() const;
    // The format of the object character, measured once here so that laying out a line of many
    // tokens needs no font work.
    QTextCharFormat format() const;

    // The token a format stands for; none for any other format. Only an object character with
    // this format is a token: text typed next to one takes its format without the object type.
    static std::optional<ReferenceAttachment> from(const QTextFormat& format);
    static bool isToken(const QTextFormat& format) { return format.objectType() == objectType; }
    // The markup of a token's format without reading the rest of it.
    static QString encodedOf(const QTextFormat& format);
    // The object's size in the line (the part of the chip above the baseline) and how far the
    // chip reaches below it.
    static QSizeF objectSize(const QTextFormat& format);
    static double descent(const QTextFormat& format);
};

} // namespace kavel
