#include "reference-editor/ReferenceClipboard.h"

#include <QMimeData>

namespace kavel::ReferenceClipboard {

std::unique_ptr<QMimeData> mimeData(const QString& markup)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(mimeType, markup.toUtf8());
    data->setText(ReferenceCodec::plainText(markup));
    return data;
}

QString joinLines(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        out += text[i] == u'\r' || text[i] == u'\n' ? QChar(u' ') : text[i];
    }
    return out;
}

std::optional<std::vector<ReferenceCodec::Part>> pastedParts(const QMimeData& data, bool singleLine)
{
    if (data.hasFormat(mimeType)) {
        std::vector<ReferenceCodec::Part> parts = ReferenceCodec::parts(QString::fromUtf8(data.data(mimeType)));
        // Only the literal pieces are joined, after reading: a reference cannot span a line
        // break, and joining first could make one out of text that was not one.
        if (singleLine) {
            for (ReferenceCodec::Part& part : parts) {
                if (!part.reference)
                    part.text = joinLines(part.text);
            }
        }
        return parts;
    }
    if (data.hasText()) {
        const QString text = data.text();
        return std::vector<ReferenceCodec::Part>{{singleLine ? joinLines(text) : text, std::nullopt}};
    }
    return std::nullopt;
}

} // namespace kavel::ReferenceClipboard
