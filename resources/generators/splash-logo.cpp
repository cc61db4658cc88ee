// Draws the splash logo: 320 by 240 pixels, written as a baseline JFIF picture with the
// colour-difference components at half resolution both ways (libjpeg's defaults, which Qt's
// JPEG writer keeps). Usage: splash-logo OUTPUT.jpg
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;

    QImage logo(320, 240, QImage::Format_RGB32);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(20, 0, 0));
    sky.setColorAt(1, QColor(120, 0, 0));
    painter.fillRect(logo.rect(), sky);

    // An open book: two pages and a spine.
    painter.setPen(QPen(QColor(60, 30, 0), 3));
    painter.setBrush(QColor(245, 235, 210));
    QPainterPath leftPage;
    leftPage.moveTo(160, 70);
    leftPage.cubicTo(120, 50, 70, 55, 40, 70);
    leftPage.lineTo(40, 190);
    leftPage.cubicTo(70, 175, 120, 170, 160, 190);
    leftPage.closeSubpath();
    painter.drawPath(leftPage);
    QPainterPath rightPage;
    rightPage.moveTo(160, 70);
    rightPage.cubicTo(200, 50, 250, 55, 280, 70);
    rightPage.lineTo(280, 190);
    rightPage.cubicTo(250, 175, 200, 170, 160, 190);
    rightPage.closeSubpath();
    painter.drawPath(rightPage);
    painter.setPen(QPen(QColor(200, 0, 0), 2));
    for (int line = 0; line < 5; ++line) {
        const int y = 90 + line * 18;
        painter.drawLine(55, y, 145, y - 4);
        painter.drawLine(175, y - 4, 265, y);
    }
    painter.end();

    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "jpeg");
    writer.setQuality(75);
    return writer.write(logo) ? 0 : 1;
}
