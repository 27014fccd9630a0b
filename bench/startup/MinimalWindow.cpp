// The yardstick of the start-up benchmark: a bare Qt Widgets main window with five tabs and a
// text field, started the way Vendrix starts.

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* tabs = new QTabWidget(&window);
    for (const char* name : {"Ученик", "Работа", "Статистика", "Подробно", "По дням"}) {
        auto* page = new QWidget(tabs);
        tabs->addTab(page, QString::fromUtf8(name));
    }
    auto* layout = new QVBoxLayout(tabs->widget(0));
    layout->addWidget(new QLineEdit(QStringLiteral("Аноним"), tabs->widget(0)));
    layout->addStretch();
    window.setCentralWidget(tabs);
    window.resize(741, 480);
    window.show();
    return app.exec();
}
