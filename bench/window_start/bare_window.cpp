// The yardstick of the window start: a bare Qt 6 main window with a menu bar
// of six menus and an empty central widget of the calculator's size. Nothing
// else is loaded or drawn.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* title : {"&File", "&Edit", "&View", "&Options", "&Window", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("Item"));
    }
    auto* face = new QWidget(&window);
    face->setFixedSize(563, 371);
    window.setCentralWidget(face);
    window.show();
    return QApplication::exec();
}
