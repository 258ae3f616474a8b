#include "workflows/reports/PdfPreview.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>

// The PDF module: the program opens this library at its first PDF preview.

namespace kavel {

namespace {

class QtPdfPreview final : public PdfPreview {
public:
    // The document belongs to the preview's owner, not to the view: closing it notifies the view,
    // which must still exist.
    QWidget* make(const QByteArray& data, QWidget* parent) override
    {
        auto* document = new QPdfDocument(parent);
        auto* buffer = new QBuffer(document);
        auto* view = new QPdfView(parent);
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        document->load(buffer);
        view->setDocument(document);
        view->setPageMode(QPdfView::PageMode::MultiPage);
        view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        return view;
    }

    std::optional<int> pageCount(const QWidget* preview) const override
    {
        const auto* view = qobject_cast<const QPdfView*>(preview);
        if (!view)
            return std::nullopt;
        return view->document() ? view->document()->pageCount() : 0;
    }

    bool isContinuous(const QWidget* preview) const override
    {
        const auto* view = qobject_cast<const QPdfView*>(preview);
        return view && view->pageMode() == QPdfView::PageMode::MultiPage &&
               view->zoomMode() == QPdfView::ZoomMode::FitToWidth;
    }
};

} // namespace

} // namespace kavel

extern "C" __attribute__((visibility("default"))) kavel::PdfPreview* kavelPdfPreview()
{
    static kavel::QtPdfPreview preview;
    return &preview;
}
