#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace kavel {

// A flat, underlined button in caption size that reads as a link in the dictation views.
QPushButton* dictationLink(QWidget* parent, const QString& name);

} // namespace kavel
