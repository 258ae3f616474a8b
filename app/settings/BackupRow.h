#pragma once

#include "ui/controls/PlainButton.h"

namespace kavel {

// One backup file of the data pane's lists: its label between the restore symbol and a chevron,
// on the panel colour. Pressing it opens the file for restoring.
class BackupRow final : public PlainButton {
    Q_OBJECT
public:
    BackupRow(const QString& path, QWidget* parent = nullptr);

    const QString& path() const { return m_path; }
    void setLabel(const QString& label);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
};

} // namespace kavel
