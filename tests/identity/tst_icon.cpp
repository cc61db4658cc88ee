// The program's icon, read from its bytes: the directory and the three images in their order,
// each a standard icon image; and the same pictures as Qt shows them and as the desktop's icon
// theme gets them.
#include "app/identity.h"
#include "littleendian.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QTest>

class IconTest : public QObject
{
    Q_OBJECT

private:
    LittleEndian m_icon{QByteArray()};

    static QByteArray contents(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void addImageRows()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("bitsPerPixel");
        QTest::addColumn<int>("bytes");
        QTest::newRow("32 by 32, 2 colours") << 0 << 32 << 2 << 1 << 304;
        QTest::newRow("32 by 32, 16 colours") << 1 << 32 << 16 << 4 << 744;
        QTest::newRow("16 by 16, 16 colours") << 2 << 16 << 16 << 4 << 296;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_icon = LittleEndian(contents(QStringLiteral(TAVREL_SOURCE_RESOURCES "/tavrel.ico")));
        QVERIFY(!m_icon.bytes().isEmpty());
    }

    void directoryHoldsThreeImagesBackToBack()
    {
        QCOMPARE(m_icon.word(0), 0); // reserved
        QCOMPARE(m_icon.word(2), 1); // an icon, not a cursor
        QCOMPARE(m_icon.word(4), 3);
        std::uint32_t offset = 6 + 3 * 16;
        for (int index = 0; index < 3; ++index) {
            const qsizetype entry = 6 + index * 16;
            QCOMPARE(m_icon.dword(entry + 12), offset);
            offset += m_icon.dword(entry + 8);
        }
        QCOMPARE(offset, static_cast<std::uint32_t>(m_icon.bytes().size()));
    }

    void imageIsAStandardIconImage_data() { addImageRows(); }

    void imageIsAStandardIconImage()
    {
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(int, colours);
        QFETCH(int, bitsPerPixel);
        QFETCH(int, bytes);

        const qsizetype entry = 6 + index * 16;
        QCOMPARE(m_icon.byte(entry), size);
        QCOMPARE(m_icon.byte(entry + 1), size);
        QCOMPARE(m_icon.byte(entry + 2), colours);
        QCOMPARE(m_icon.byte(entry + 3), 0);
        QCOMPARE(m_icon.word(entry + 4), 1); // planes
        QCOMPARE(m_icon.word(entry + 6), bitsPerPixel);
        QCOMPARE(m_icon.dword(entry + 8), static_cast<std::uint32_t>(bytes));

        const qsizetype image = m_icon.dword(entry + 12);
        QCOMPARE(m_icon.dword(image), 40u); // header size
        QCOMPARE(m_icon.dword(image + 4), static_cast<std::uint32_t>(size));
        // Twice the height: the colour bits and the mask.
        QCOMPARE(m_icon.dword(image + 8), static_cast<std::uint32_t>(2 * size));
        QCOMPARE(m_icon.word(image + 12), 1); // planes
        QCOMPARE(m_icon.word(image + 14), bitsPerPixel);
        QCOMPARE(m_icon.dword(image + 16), 0u); // not compressed
        QCOMPARE(m_icon.dword(image + 32), 0u); // the whole colour table is used

        // Header, colour table, colour rows and mask rows, each row padded to 32 bits.
        const int colourRow = (size * bitsPerPixel + 31) / 32 * 4;
        const int maskRow = (size + 31) / 32 * 4;
        QCOMPARE(40 + 4 * colours + size * colourRow + size * maskRow, bytes);
    }

    // Qt draws the windows' icon from the same file; the theme's PNGs hold the same pixels.
    void qtReadsTheSamePictures_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::newRow("32 by 32, 16 colours") << 1 << 32;
        QTest::newRow("16 by 16, 16 colours") << 2 << 16;
    }

    void qtReadsTheSamePictures()
    {
        QFETCH(int, index);
        QFETCH(int, size);
        QImageReader reader(app::identity::iconResource());
        QCOMPARE(reader.imageCount(), 3);
        QVERIFY(reader.jumpToImage(index));
        const QImage fromIcon = reader.read().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(fromIcon.size(), QSize(size, size));
        // Some pixels show the picture, some let the desktop through.
        QVERIFY(fromIcon.pixelColor(size / 2 - 1, size / 2).alpha() == 255);
        QVERIFY(fromIcon.pixelColor(0, 0).alpha() == 0);

        const QImage themed
            = QImage(QStringLiteral(TAVREL_SOURCE_RESOURCES "/icons/%1x%1/com.norvane.Tavrel.png")
                         .arg(size))
                  .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(themed, fromIcon);
    }

    void blackAndWhiteImageIsTheSamePicture()
    {
        QImageReader reader(app::identity::iconResource());
        const QImage blackAndWhite = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(reader.jumpToImage(1));
        const QImage coloured = reader.read().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QColor shade = blackAndWhite.pixelColor(x, y);
                QCOMPARE(shade.alpha(), coloured.pixelColor(x, y).alpha());
                if (shade.alpha() != 0)
                    QVERIFY(shade == Qt::black || shade == Qt::white);
            }
        }
    }

    void windowsGetTheIconAtBothSizes()
    {
        const QIcon icon(app::identity::iconResource());
        const QList<QSize> sizes = icon.availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));
    }
};

QTEST_MAIN(IconTest)
#include "tst_icon.moc"
