#pragma once

#include "ui/export/ReportFileFormat.h"

#include <QByteArray>
#include <QUrl>
#include <QUuid>

namespace kavel {

// One report file just saved, as the preview shows it.
struct SavedReportFile {
    QUuid id; // new for every save
    QUrl url;
    QByteArray data; // what was read back from the file after writing
    ReportFileFormat format = ReportFileFormat::pdf;
    bool practice = false; // saved from the onboarding practice

    friend bool operator==(const SavedReportFile&, const SavedReportFile&) = default;
};

} // namespace kavel
