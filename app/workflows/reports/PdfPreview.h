#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

namespace kavel {

// The preview of a PDF file. It lives in the program's PDF module (Qt's PDF libraries), which is
// opened at the first preview, so a start that shows none maps none of them.
class PdfPreview {
public:
    virtual ~PdfPreview() = default;

    // The pages one below the other, scaled to the width, as a child of `parent`.
    virtual QWidget* make(const QByteArray& data, QWidget* parent) = 0;
    // Pages of a preview made here (0 when the bytes are no readable PDF); none for another widget.
    virtual std::optional<int> pageCount(const QWidget* preview) const = 0;
    // A preview made here shows its pages one below the other, scaled to the width.
    virtual bool isContinuous(const QWidget* preview) const = 0;

    // The program's PDF module, opened at the first call; null when it is missing or does not
    // open, and then also at every later call, with the loader's reason in `failure` when given.
    static PdfPreview* shared(QString* failure = nullptr);
    static constexpr const char* moduleName = "kavelworklog-pdf-preview";
    static constexpr const char* entryName = "kavelPdfPreview";
};

} // namespace kavel
