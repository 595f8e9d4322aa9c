// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tests share: the application, an answerer for modal windows, waiting.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <vector>

#include "ui/translations.h"

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace sotrilka::test {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "sotrilka_window_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets of the file dialog may outlive the last test.
    static QApplication* app = [] {
        auto* created = new QApplication(argc, argv);
        InstallToolkitTranslations(*created);  // as the programs do
        return created;
    }();
    return *app;
}

// Answers modal windows as they open: message boxes are recorded and closed with OK; the
// picture dialog goes to the next queued handler, or is cancelled when there is none.
class TModalAnswerer {
  public:
    struct TMessage {
        QString Text;
        QMessageBox::Icon Icon;
    };
    std::vector<TMessage> Messages;
    std::vector<std::function<void(QFileDialog*)>> DialogHandlers;

    TModalAnswerer() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }

  private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Messages.push_back({box->text(), box->icon()});
            box->done(QMessageBox::Ok);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (DialogHandlers.empty()) {
                dialog->reject();
                return;
            }
            auto handler = std::move(DialogHandlers.front());
            DialogHandlers.erase(DialogHandlers.begin());
            timer.stop();  // the handler may wait inside the dialog
            handler(dialog);
            timer.start();
        }
    }

    QTimer timer;
};

// Waits with the event loop running until `done` holds or about three seconds pass.
inline bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i)
        QTest::qWait(5);
    return done();
}

}  // namespace sotrilka::test
