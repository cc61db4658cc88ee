// The baseline the benchmarks hold the program against: a bare Qt Widgets program, one window
// with one button. Pressing the button puts a new window in the old one's place, as a right
// answer does in the quiz.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    std::function<void()> replaceWindow = [&window, &replaceWindow] {
        auto next = std::make_unique<QWidget>();
        next->setWindowTitle(QStringLiteral("Bare"));
        next->resize(448, 405);
        auto *button = new QPushButton(QStringLiteral("Next"), next.get());
        button->setGeometry(136, 144, 161, 41);
        QObject::connect(button, &QPushButton::clicked, next.get(),
                         [&replaceWindow] { replaceWindow(); });
        next->show();
        if (window) {
            // The old window's button is still inside its click handler: hand the window to
            // the event loop to delete.
            window->hide();
            window.release()->deleteLater();
        }
        window = std::move(next);
    };
    replaceWindow();
    return application.exec();
}
