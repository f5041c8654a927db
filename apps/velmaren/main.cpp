// Velmaren: the desktop controller of the four-demodulator rack device.
#include "gui/Program.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    vm::gui::applyLookAndFeel();
    vm::gui::Program program;
    program.start();
    return QApplication::exec();
}
