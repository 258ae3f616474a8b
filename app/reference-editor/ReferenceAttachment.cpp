/*
 * Stores a reference token in the properties of a text format and reads it back. format() writes
 * everything, including the chip's measurements; from() restores the token, while the small
 * readers fetch one property each. The measurements are those of the font at that time, so another
 * font or label needs a new format.
 */
#include "reference-editor/ReferenceAttachment.h"

#include "reference-editor/ReferenceCell.h"

namespace kavel {

namespace {

// Writer and readers share these keys; starting above UserProperty keeps them clear of Qt's own.
enum Property {
    kindProperty = QTextFormat::UserProperty + 1,
    nameProperty,
    encodedProperty,
    colorProperty, // the token's index in allReferenceColorTokens; absent without a colour
    sizeProperty,
    descentProperty,
};

} // namespace

QString ReferenceAttachment::label() const
{
    return toText(reference.kind) + reference.name;
}

QTextCharFormat ReferenceAttachment::format() const
{
    QTextCharFormat f;
    f.setObjectType(objectType);
    f.setFont(font);
    f.setProperty(kindProperty, int(reference.kind));
    f.setProperty(nameProperty, reference.name);
    f.setProperty(encodedProperty, encoded);
    if (color)
        f.setProperty(colorProperty, int(*color));
    const ReferenceCell::Metrics metrics = ReferenceCell::measure(label(), font);
    // Only the part above the baseline counts as the object: a chip 17 high with a descent of 3 is
    // stored as 14.
    f.setProperty(sizeProperty, QSizeF(metrics.size.width(), metrics.size.height() - metrics.descent));
    f.setProperty(descentProperty, metrics.descent);
    return f;
}

std::optional<ReferenceAttachment> ReferenceAttachment::from(const QTextFormat& format)
{
    if (!isToken(format))
        return std::nullopt;
    ReferenceAttachment a;
    const int kind = format.intProperty(kindProperty);
    // Any stored value other than person's reads as a project.
    a.reference.kind = kind == int(ReferenceKind::person) ? ReferenceKind::person : ReferenceKind::project;
    a.reference.name = format.stringProperty(nameProperty);
    a.encoded = format.stringProperty(encodedProperty);
    a.font = format.toCharFormat().font();
    if (format.hasProperty(colorProperty)) {
        const int index = format.intProperty(colorProperty);
        // An index outside the token list leaves the token without a colour.
        if (index >= 0 && index < int(allReferenceColorTokens.size()))
            a.color = allReferenceColorTokens[std::size_t(index)];
    }
    return a;
}

QString ReferenceAttachment::encodedOf(const QTextFormat& format)
{
    return format.stringProperty(encodedProperty);
}

QSizeF ReferenceAttachment::objectSize(const QTextFormat& format)
{
    return format.property(sizeProperty).toSizeF();
}

double ReferenceAttachment::descent(const QTextFormat& format)
{
    return format.doubleProperty(descentProperty);
}

} // namespace kavel
