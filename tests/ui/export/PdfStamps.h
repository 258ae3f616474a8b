#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

namespace kavel::test {

// A PDF's bytes without what the writer stamps anew on every document (its dates and ids), each
// stamp kept at its length, so that two renderings of one document compare equal.
inline QByteArray withoutStamps(const QByteArray& pdf)
{
    static const QRegularExpression stamps(QStringLiteral(
        "D:\\d{14}[^)]*|\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[^<\"]*|uuid:[0-9a-fA-F-]{36}|<[0-9a-fA-F]{32}>"));
    QString text = QString::fromLatin1(pdf);
    for (auto it = stamps.globalMatch(QString(text)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        text.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), u'x'));
    }
    return text.toLatin1();
}

} // namespace kavel::test
