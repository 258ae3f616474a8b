#pragma once

#include <QString>
#include <QUrl>

namespace kavel {

// The online meeting of one calendar event: the link to open and the service it belongs to.
struct MeetingLink {
    // A recognised service's own join link (unwrapped); for the fallback the event's URL.
    QUrl url;
    // The service's display name; for the fallback the lower-cased host of the event's URL.
    QString service;
    bool isRecognizedService = false;

    friend bool operator==(const MeetingLink&, const MeetingLink&) = default;
};

} // namespace kavel
