/*
 * Starts Qt, registers the import routines and runs the main form's event loop; an exception that
 * reaches main is shown in a message box.
 */
#include <QApplication>
#include <QScreen>

#include "import/routines.h"
#include "shell/main_form.h"
#include "shell/message_box.h"
#include "shell/run_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    import::RegisterImportRoutines();
    try {
        // Declared inside the try, so it is destroyed before a handler runs, while app outlives
        // both.
        shell::TfrmVelmTrnToOrsk form;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            form.move(screen->availableGeometry().center() - form.rect().center());
        form.show();
        // The global run window; every import start replaces it with a fresh one.
        form.AttachRunWindow(new shell::TfrmRuning());
        app.exec();
    } catch (const std::exception& e) {
        shell::ShowException(nullptr, e);
    } catch (...) {
        shell::ShowMessageBox(nullptr, QString(), QCoreApplication::applicationName(), core::TMessageIcon::Error);
    }
    return 0;
}
