#include "MainWindow.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Клавиатурный тренажер \"Vendrix\""));
    resize(750, 505);
}
