#pragma once

#include <QApplication>
#include <QString>

namespace kavel {

// The process's start up to the application's own: the application object, with the texts and the
// font configuration that the first window needs read beside the window system's start, and the
// launch's activation token kept before the application object takes it out of the environment.
class ProcessStart {
public:
    // `argc` and `argv` must outlive the object, as the application object's.
    ProcessStart(int& argc, char** argv);
    ProcessStart(const ProcessStart&) = delete;
    ProcessStart& operator=(const ProcessStart&) = delete;

    QApplication& application() { return m_application; }
    const QString& activationToken() const { return m_activationToken; }

    // Waits for the font configuration: call it before the first text is measured (the first
    // window). By then the read is done on any machine with a second core.
    static void awaitFonts();

private:
    QString m_activationToken;
    QApplication m_application;
};

} // namespace kavel
