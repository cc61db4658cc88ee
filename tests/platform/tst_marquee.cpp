// The marquee panel: its picture file read from its bytes, the panel as it is drawn (face,
// outline, edge, picture, the caption's lowered letters), the caption's motion step by step and
// on its own timer, and that input does nothing to it.
#include "app/marqueepanels.h"
#include "app/module1.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/marquee.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

using platform::Marquee;
using platform::MarqueeSettings;

// Needed for the data-driven tests: QTest keeps column values by metatype, so addColumn() and
// QFETCH with these enums rely on the declarations.
Q_DECLARE_METATYPE(platform::FontStyleConstants)
Q_DECLARE_METATYPE(platform::StyleConstants)

namespace {

const QString picturePath = QStringLiteral(":/tavrel/marquee.gif");
// Caption pixels are found by exact comparison with this colour, so pixels blended at a letter's
// edge are not counted as ink.
const QColor red(255, 0, 0);

// What a small GIF block reader finds in the file.
struct GifFrame
{
    // The defaults are the opposite of what the picture test expects, or out of range: a frame
    // with no graphic control block before it keeps disposal -1, delay -1 and transparent true,
    // and so fails instead of passing by luck.
    int disposal = -1;
    int delay = -1;
    bool transparent = true;
    QRect place{};
    bool interlaced = true;
    bool localTable = true;
    QByteArray data{};
};

// Filled in file order, so a file that ends early leaves the later members at their defaults. The
// trailer flag tells a complete walk from one that stopped on the way.
struct GifFile
{
    QByteArray signature{};
    QSize size{};
    bool globalTable = false;
    int globalTableEntries = 0;
    int background = -1;
    // Optional because 0 is a real value here (repeat without end) and must stay distinct from a
    // file with no loop block.
    std::optional<int> loopCount{};
    std::vector<GifFrame> frames{};
    bool trailer = false;
};

// Walks the bytes once from front to back. A failure is sticky: once m_failed is set it is never
// cleared, and read() stops at its next loop test. An object is good for one read(), as the
// position is not rewound.
class GifReader
{
public:
    explicit GifReader(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {}

    // Reads the header in its fixed order, then block after block until the trailer, a failure or
    // the end of the bytes. Nothing is reported directly; a caller sees a broken file by trailer
    // being false, or by missing frames.
    GifFile read()
    {
        GifFile gif;
        gif.signature = take(6);
        // The width is read in a statement of its own because the order in which function
        // arguments are evaluated is not fixed; two word() calls inside QSize() could swap width
        // and height.
        const int width = word();
        gif.size = QSize(width, word());
        const int packed = byte();
        gif.globalTable = packed & 0x80;
        // The low three bits give the table size as a power of two: 7 gives 1 << 8 = 256 entries,
        // which at three bytes each makes 768 bytes to step over.
        gif.globalTableEntries = 1 << ((packed & 7) + 1);
        gif.background = byte();
        byte(); // aspect ratio
        if (gif.globalTable)
            take(3 * gif.globalTableEntries);

        // Collects what is known of the next frame. A graphic control block comes before its
        // image, so its values wait here until the image block completes the frame.
        GifFrame pending;
        while (!m_failed && m_at < m_bytes.size()) {
            const int introducer = byte();
            if (introducer == 0x3b) {
                gif.trailer = true;
                break;
            }
            if (introducer == 0x21) {
                const int label = byte();
                // The first sub-block is read before the label is judged, because each kind of
                // extension carries its data in the same chain of sub-blocks and an unknown one
                // must still be stepped over.
                const QByteArray first = subBlock();
                if (label == 0xf9 && first.size() == 4) {
                    // Bits 2 to 4 hold the disposal: a flag byte of 0x04 gives 1 and no
                    // transparency, since bit 0 is clear.
                    pending.disposal = (first[0] >> 2) & 7;
                    pending.transparent = first[0] & 1;
                    // Low byte first, in hundredths of a second: the bytes 0x64 and 0x00 give 100,
                    // one second. The quint8 casts keep bytes from 0x80 up from turning negative
                    // where char is signed.
                    pending.delay = quint8(first[1]) | quint8(first[2]) << 8;
                } else if (label == 0xff && first == "NETSCAPE2.0") {
                    // The application name is followed by a sub-block of its own: an id byte of 1,
                    // then the count with its low byte first. Any other shape leaves loopCount
                    // unset.
                    const QByteArray loop = subBlock();
                    if (loop.size() == 3 && loop[0] == 1)
                        gif.loopCount = quint8(loop[1]) | quint8(loop[2]) << 8;
                }
                // Moves to the end of the chain, so that the next byte read is an introducer
                // again. Without this, extension data would be taken for block types.
                skipSubBlocks(first);
            } else if (introducer == 0x2c) {
                // Separate declarators are evaluated from left to right, so the four words are
                // read in file order.
                const int left = word(), top = word(), width = word(), height = word();
                pending.place = QRect(left, top, width, height);
                const int imagePacked = byte();
                pending.localTable = imagePacked & 0x80;
                pending.interlaced = imagePacked & 0x40;
                // A local colour table stands between the descriptor and the image data. Its
                // contents are dropped, but it has to be stepped over for the data to be found.
                if (pending.localTable)
                    take(3 * (1 << ((imagePacked & 7) + 1)));
                byte(); // LZW minimum code size
                // The sub-blocks are joined without their length bytes, so two frames compare
                // equal when their compressed data is equal, however it was cut into blocks. An
                // empty block ends the data; a read past the end gives one too, so the loop cannot
                // run on.
                for (QByteArray block = subBlock(); !block.isEmpty(); block = subBlock())
                    pending.data += block;
                gif.frames.push_back(pending);
                // Starts afresh, so that one frame's delay, disposal or data cannot leak into the
                // next.
                pending = GifFrame();
            } else {
                // An unknown introducer has no length that could be skipped, so the walk ends here
                // with trailer still false.
                m_failed = true;
            }
        }
        return gif;
    }

private:
    int byte()
    {
        // Past the end the answer is 0 and the failure is noted. In subBlock() that 0 is a length
        // of nothing, which also ends the loops waiting for an empty block.
        if (m_at >= m_bytes.size()) {
            m_failed = true;
            return 0;
        }
        // Through quint8, so that 0xf9 comes back as 249 and not as a negative number that matches
        // no label.
        return quint8(m_bytes.constData()[m_at++]);
    }
    int word()
    {
        // The low byte is fetched first, in its own statement: the operands of | may be evaluated
        // in either order. The bytes 0xb9 and 0x00 give 185.
        const int low = byte();
        return low | byte() << 8;
    }
    QByteArray take(qsizetype count)
    {
        // mid() cuts the part short at the end of the data, and the size check turns that into a
        // failure. A count of 0 succeeds with an empty result.
        const QByteArray part = m_bytes.mid(m_at, count);
        m_at += count;
        m_failed = m_failed || part.size() != count;
        return part;
    }
    // One length byte, then that many bytes. Length 0 is the chain's terminator and comes back as
    // an empty array.
    QByteArray subBlock() { return take(byte()); }
    // Takes the sub-block read last, because if that one was empty the terminator is already
    // consumed, and reading on would eat into the following block.
    void skipSubBlocks(const QByteArray &last)
    {
        if (last.isEmpty())
            return;
        while (!m_failed && !subBlock().isEmpty()) {
        }
    }

    QByteArray m_bytes;
    // May go beyond the end after a short take(), which is why the tests against it compare by
    // order and not for equality.
    qsizetype m_at = 0;
    bool m_failed = false;
};

// Counts from 1, as the reader hands out animation frames one after the other: frame 3 takes three
// reads. The conversion gives it the same format as render(), so the two can be compared pixel by
// pixel.
QImage pictureFrame(int number)
{
    QImageReader reader(picturePath);
    QImage frame;
    for (int i = 0; i < number; ++i)
        frame = reader.read();
    return frame.convertToFormat(QImage::Format_RGB32);
}

bool near(QColor a, QColor b)
{
    // Allowed per channel, not in sum: against (0, 255, 0), the colour (40, 215, 40) still counts
    // as near and (41, 255, 0) does not.
    constexpr int tolerance = 40;
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// The box around the pure red pixels: the caption's letters.
struct RedPixels
{
    int count = 0;
    int left = INT_MAX;
    int right = -1;
    int top = INT_MAX;
    int bottom = -1;
};

// With no red pixel the box stays inverted (left INT_MAX, right -1), so count has to be looked at
// before the sides mean anything.
RedPixels redPixels(const QImage &image)
{
    RedPixels found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (at(image, x, y) == red) {
                ++found.count;
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
            }
    return found;
}

// Where the letters' shading lies: the pixels that a caption drawn with a raised or lowered
// look has and a flat one has not, told lit (greener, in this test's scheme) or shaded (bluer),
// and counted by the side of the letters they lie on: above and left of the ink or below and
// right of it.
struct Shading
{
    int lightUpLeft = 0;
    int lightDownRight = 0;
    int shadowUpLeft = 0;
    int shadowDownRight = 0;
    // Both sides together: comparing two grades of shading asks how much there is, not where it
    // lies.
    int shadow() const { return shadowUpLeft + shadowDownRight; }
};

// Compares the same caption drawn flat and styled. Both images must have the same size and the
// caption at the same offset, or differences of position would be counted as shading.
Shading shadingBesideLetters(const QImage &flat, const QImage &styled)
{
    // Looks up to three pixels along the row, the column and the diagonal, towards right and down
    // for direction 1 and towards left and up for -1. A pixel one above and one left of a letter's
    // corner finds ink with direction 1, so it lies up-left of the letters.
    const auto inkTowards = [&styled](int x, int y, int direction) {
        for (int k = 1; k <= 3; ++k)
            for (const QPoint p : {QPoint(x + direction * k, y), QPoint(x, y + direction * k),
                                   QPoint(x + direction * k, y + direction * k)})
                if (styled.rect().contains(p) && styled.pixelColor(p) == red)
                    return true;
        return false;
    };
    Shading found;
    for (int y = 0; y < styled.height(); ++y)
        for (int x = 0; x < styled.width(); ++x) {
            const QColor pixel = styled.pixelColor(x, y);
            // Ink is not shading, and a pixel that is the same without the style belongs to the
            // background.
            if (pixel == red || pixel == flat.pixelColor(x, y))
                continue;
            // A pixel with ink on both sides, as in a narrow gap between strokes, could belong to
            // either letter side and is counted for neither.
            const bool upLeft = inkTowards(x, y, 1) && !inkTowards(x, y, -1);
            const bool downRight = inkTowards(x, y, -1) && !inkTowards(x, y, 1);
            // Works only with this test's palette, where Light is pure green and Dark pure blue.
            // The comparison, unlike an exact match, also sorts colours blended with the
            // background.
            const bool lit = pixel.green() > pixel.blue();
            (lit ? found.lightUpLeft : found.shadowUpLeft) += upLeft;
            (lit ? found.lightDownRight : found.shadowDownRight) += downRight;
        }
    return found;
}

// Gives a failing check its four counts, so the log shows which side was wrong.
QByteArray describe(const Shading &shading)
{
    return QStringLiteral("light %1 up-left, %2 down-right; shadow %3 up-left, %4 down-right")
        .arg(shading.lightUpLeft)
        .arg(shading.lightDownRight)
        .arg(shading.shadowUpLeft)
        .arg(shading.shadowDownRight)
        .toUtf8();
}

// Light from the top left: most of the lit pixels on that side, most of the shaded ones on
// the other (lowered letters the other way round).
bool shadedAsIfLitFromTopLeft(const Shading &shading, bool lowered)
{
    // "Near" is the side where that colour is expected for the given style, "far" the opposite
    // one. For lowered letters the light is expected down-right and the shadow up-left.
    const int lightNear = lowered ? shading.lightDownRight : shading.lightUpLeft;
    const int lightFar = lowered ? shading.lightUpLeft : shading.lightDownRight;
    const int shadowNear = lowered ? shading.shadowUpLeft : shading.shadowDownRight;
    const int shadowFar = lowered ? shading.shadowDownRight : shading.shadowUpLeft;
    // The floor of 50 keeps a nearly empty image from passing on a handful of pixels. The factor
    // leaves room for strays: 120 lit pixels near pass with 59 far, but not with 60.
    return lightNear > 50 && shadowNear > 50 && lightNear > 2 * lightFar
           && shadowNear > 2 * shadowFar;
}

// A data table of the program's two panels, one row each: the column "mainWindow" picks
// the main window's panel or the chapter window's.
void addRowsForBothPanels()
{
    // Name and type must agree with the QFETCH(bool, mainWindow) in the tests that use these rows.
    QTest::addColumn<bool>("mainWindow");
    QTest::newRow("main window") << true;
    QTest::newRow("chapter window") << false;
}

MarqueeSettings panelSettings(bool mainWindow)
{
    return mainWindow ? app::mainWindowMarquee() : app::chapterWindowMarquee();
}

// The region of every paint event a widget receives.
class PaintSpy : public QObject
{
public:
    // Watches through an event filter, so the widget needs no change. QWidget::render() and grab()
    // send paint events as well, so take() must be called before the part that is to be measured.
    explicit PaintSpy(QWidget &widget) { widget.installEventFilter(this); }
    // Hands over what has gathered and empties the store in one go, so each call covers only the
    // time since the one before.
    QRegion take() { return std::exchange(m_region, QRegion()); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_region += static_cast<QPaintEvent *>(event)->region();
        // Never consumes the event: the widget must still paint itself.
        return false;
    }

private:
    QRegion m_region;
};

} // namespace

// QTest runs the private slots as tests, with a slot named like another plus _data filling its
// table first. The helpers stand under plain "private:" so that they are not run. A failing
// QVERIFY or QCOMPARE returns from its function, which is why later lines may rely on what earlier
// ones checked.
class MarqueeTest : public QObject
{
    Q_OBJECT

private:
    // The colour scheme the panels are drawn in: every role a colour of its own, none of
    // them in the picture.
    const QColor m_face{200, 200, 120};
    const QColor m_frame{255, 0, 255};
    const QColor m_light{0, 255, 0};
    const QColor m_shadow{0, 0, 255};
    // Kept from before the scheme is set, so that cleanupTestCase() can put it back.
    QPalette m_originalPalette;

    // grab() draws the widget even when its window was never shown, so most tests need no visible
    // window. One fixed format makes images from different calls comparable.
    static QImage render(QWidget &widget)
    {
        return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A panel of the main window's size, on a window of its own.
    struct Panel
    {
        // The members' order matters: window is declared first, so it exists when the marquee is
        // made on it. The panel's own coordinates run from 0 to 240 across and 0 to 200 down, and
        // the pixel positions in the tests count on that.
        explicit Panel(const MarqueeSettings &settings)
            : marquee(new Marquee(settings, &window))
        {
            window.resize(300, 260);
            marquee->setGeometry(20, 20, 241, 201);
        }
        QWidget window;
        Marquee *marquee;
        // The timer is looked up among the panel's children, as the test has no other way to it;
        // null if there is none.
        QTimer *timer() const { return marquee->findChild<QTimer *>(); }
    };

    // Drives the caption by hand, independent of the clock, so that the same count brings the same
    // picture.
    static void steps(Marquee &marquee, int count)
    {
        for (int i = 0; i < count; ++i)
            marquee.step();
    }

    // The panel after the given number of steps: 300 bring the main window's caption
    // across the middle of the panel.
    static QImage renderAfter(const MarqueeSettings &settings, int count)
    {
        // A fresh panel for each call: two calls with the same count leave the caption at the same
        // offset, which shadingBesideLetters() needs for its flat and styled pair.
        Panel panel(settings);
        steps(*panel.marquee, count);
        return render(*panel.marquee);
    }

    // Takes a copy, so the caller's settings keep their style. The result is the baseline from
    // which shading is told.
    static MarqueeSettings flat(MarqueeSettings settings)
    {
        settings.FontStyle = platform::FontStyleConstants::Flat;
        return settings;
    }

private Q_SLOTS:
    // Runs once before the tests. The old palette is saved before it is replaced, and both fonts
    // and scheme are in place before the first panel is made.
    void initTestCase()
    {
        platform::installFontSubstitutions();
        m_originalPalette = QApplication::palette();
        QPalette scheme = m_originalPalette;
        scheme.setColor(QPalette::Button, m_face);
        scheme.setColor(QPalette::WindowText, m_frame);
        scheme.setColor(QPalette::Light, m_light);
        scheme.setColor(QPalette::Dark, m_shadow);
        QApplication::setPalette(scheme);
    }

    void pictureFileHasItsStructure()
    {
        QFile file(picturePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const GifFile gif = GifReader(file.readAll()).read();
        QCOMPARE(gif.signature, QByteArray("GIF89a"));
        QCOMPARE(gif.size, QSize(185, 179));
        QVERIFY(gif.globalTable);
        QCOMPARE(gif.globalTableEntries, 256);
        QCOMPARE(gif.background, 0);
        // Checked before the dereference on the next line, as an empty optional must not be read.
        QVERIFY(gif.loopCount);
        QCOMPARE(*gif.loopCount, 0);
        QVERIFY(gif.trailer);
        // Must come before the loop and the indexing below: frames[3] exists only if the count is
        // right.
        QCOMPARE(gif.frames.size(), std::size_t(4));
        for (const GifFrame &frame : gif.frames) {
            QCOMPARE(frame.place, QRect(0, 0, 185, 179));
            QVERIFY(!frame.interlaced);
            QVERIFY(!frame.localTable);
            QVERIFY(!frame.transparent);
            QCOMPARE(frame.delay, 100);
            QCOMPARE(frame.disposal, 1); // left in place
            QVERIFY(!frame.data.isEmpty());
        }
        // Compares the compressed bytes. The picture is two images, each stored twice, and the
        // last check makes sure that the two pairs really differ.
        QCOMPARE(gif.frames[0].data, gif.frames[1].data);
        QCOMPARE(gif.frames[2].data, gif.frames[3].data);
        QVERIFY(gif.frames[1].data != gif.frames[2].data);
    }

    void pictureDecodesToTwoPairsOfFrames()
    {
        QImageReader reader(picturePath);
        QCOMPARE(reader.imageCount(), 4);
        std::vector<QImage> frames;
        // Four entries are pushed even if a read fails; a null image then has the wrong size and
        // is caught by the check that follows.
        for (int i = 0; i < 4; ++i)
            frames.push_back(reader.read());
        for (const QImage &frame : frames)
            QCOMPARE(frame.size(), QSize(185, 179));
        QCOMPARE(frames[0], frames[1]);
        QCOMPARE(frames[2], frames[3]);
        QVERIFY(frames[1] != frames[2]);
    }

    // The panel is 241 by 201, so its outline lies at 0 and at 240 or 200, and the edge two pixels
    // deep inside it. The picture of 185 by 179 starts at (21, 7) and ends at (21 + 184, 7 + 178)
    // = (205, 185), so (20, 7), (21, 6) and (206, 186) are the first pixels outside it.
    void faceOutlineAndEdge_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QString>("part");
        QTest::newRow("outline left") << QPoint(0, 100) << "frame";
        QTest::newRow("outline top") << QPoint(120, 0) << "frame";
        QTest::newRow("outline right") << QPoint(240, 100) << "frame";
        QTest::newRow("outline bottom") << QPoint(120, 200) << "frame";
        QTest::newRow("lit left edge") << QPoint(1, 100) << "light";
        QTest::newRow("lit left edge inside") << QPoint(2, 100) << "light";
        QTest::newRow("lit top edge") << QPoint(120, 1) << "light";
        QTest::newRow("lit top edge inside") << QPoint(120, 2) << "light";
        QTest::newRow("shaded right edge") << QPoint(239, 100) << "shadow";
        QTest::newRow("shaded right edge inside") << QPoint(238, 100) << "shadow";
        QTest::newRow("shaded bottom edge") << QPoint(120, 199) << "shadow";
        QTest::newRow("shaded bottom edge inside") << QPoint(120, 198) << "shadow";
        QTest::newRow("face left of picture") << QPoint(10, 190) << "face";
        QTest::newRow("face right of picture") << QPoint(225, 30) << "face";
        QTest::newRow("face above picture") << QPoint(120, 4) << "face";
        QTest::newRow("face left of picture's corner") << QPoint(20, 7) << "face";
        QTest::newRow("face above picture's corner") << QPoint(21, 6) << "face";
        QTest::newRow("face past picture's far corner") << QPoint(206, 186) << "face";
    }

    void faceOutlineAndEdge()
    {
        QFETCH(QPoint, pixel);
        QFETCH(QString, part);
        const QColor expected = part == "frame"    ? m_frame
                                : part == "light"  ? m_light
                                : part == "shadow" ? m_shadow
                                                   : m_face;
        // Drawn before any step, while the caption is still out of sight and cannot cover the
        // pixel looked at.
        Panel panel(app::mainWindowMarquee());
        QCOMPARE(at(render(*panel.marquee), pixel.x(), pixel.y()), expected);
    }

    void pictureSitsAtItsPlaceAsFirstFrame()
    {
        Panel panel(app::mainWindowMarquee());
        const QImage image = render(*panel.marquee);
        const QImage first = pictureFrame(1);
        const QImage third = pictureFrame(3);
        // Two opposite corners fix both the place and the scale: a picture shifted or stretched
        // would miss at least one of them unless the colours happened to agree.
        QCOMPARE(at(image, 21, 7), first.pixelColor(0, 0));
        QCOMPARE(at(image, 205, 185), first.pixelColor(184, 178));
        // A row through the globe, above the caption: the first frame's, still after steps.
        const auto rowMatches = [](const QImage &panelImage, const QImage &frame) {
            for (int x = 0; x < 185; ++x)
                if (panelImage.pixelColor(21 + x, 7 + 30) != frame.pixelColor(x, 30))
                    return false;
            return true;
        };
        // Guards the checks below: only where the first and third frames differ does a match with
        // the first show that the animation has not moved on.
        QVERIFY(first.copy(0, 30, 185, 1) != third.copy(0, 30, 185, 1));
        QVERIFY(rowMatches(image, first));
        steps(*panel.marquee, 200);
        QVERIFY(rowMatches(render(*panel.marquee), first));
    }

    void captionIsRedLoweredAndShowsThePictureBetweenLetters()
    {
        const MarqueeSettings &settings = app::mainWindowMarquee();
        const QImage image = renderAfter(settings, 300);
        const RedPixels letters = redPixels(image);
        QVERIFY(letters.count > 500);
        // Makes sure the caption reaches across the panel by now, so that the box examined below
        // spans most of the picture.
        QVERIFY(letters.left < 40 && letters.right > 200);

        // Sunk into the panel: shaded above and left of the letters, lit below and right.
        const Shading shading = shadingBesideLetters(renderAfter(flat(settings), 300), image);
        QVERIFY2(shadedAsIfLitFromTopLeft(shading, true), describe(shading));

        // No box behind the letters: inside the caption's box the picture shows unchanged.
        const QImage first = pictureFrame(1);
        int pictureShowing = 0;
        int inBox = 0;
        // The columns are limited to 21 to 205, where the picture lies, so x - 21 stays within 0
        // to 184 and the bare face beside it is not counted.
        for (int y = letters.top; y <= letters.bottom; ++y)
            for (int x = std::max(letters.left, 21); x <= std::min(letters.right, 205); ++x) {
                ++inBox;
                pictureShowing += at(image, x, y) == first.pixelColor(x - 21, y - 7);
            }
        // A third is enough, since letters and their shading rightly hide part of the box. A
        // filled box would leave hardly a matching pixel.
        QVERIFY2(pictureShowing > inBox / 3,
                 qPrintable(QStringLiteral("%1 of %2").arg(pictureShowing).arg(inBox)));
    }

    void fontStylesShadeAsTheySay_data()
    {
        QTest::addColumn<platform::FontStyleConstants>("style");
        QTest::addColumn<bool>("lowered");
        using platform::FontStyleConstants;
        QTest::newRow("raised") << FontStyleConstants::Raised << false;
        QTest::newRow("raised, more shading") << FontStyleConstants::RaisedStrong << false;
        QTest::newRow("lowered") << FontStyleConstants::Lowered << true;
        QTest::newRow("lowered, more shading") << FontStyleConstants::LoweredStrong << true;
    }

    void fontStylesShadeAsTheySay()
    {
        QFETCH(platform::FontStyleConstants, style);
        QFETCH(bool, lowered);
        // On a plain fill, without the picture.
        MarqueeSettings settings = app::mainWindowMarquee();
        // With the picture gone and a white fill, what differs from the flat drawing is the
        // shading alone, on an even ground.
        settings.Picture1.clear();
        settings.TextFillColor = platform::Colour::fixed(255, 255, 255);
        settings.FontStyle = style;
        const Shading shading
            = shadingBesideLetters(renderAfter(flat(settings), 300), renderAfter(settings, 300));
        QVERIFY2(shadedAsIfLitFromTopLeft(shading, lowered), describe(shading));
    }

    void strongerGradeShadesMore_data()
    {
        QTest::addColumn<platform::FontStyleConstants>("weak");
        QTest::addColumn<platform::FontStyleConstants>("strong");
        using platform::FontStyleConstants;
        QTest::newRow("raised") << FontStyleConstants::Raised << FontStyleConstants::RaisedStrong;
        QTest::newRow("lowered") << FontStyleConstants::Lowered
                                 << FontStyleConstants::LoweredStrong;
    }

    void strongerGradeShadesMore()
    {
        QFETCH(platform::FontStyleConstants, weak);
        QFETCH(platform::FontStyleConstants, strong);
        MarqueeSettings settings = app::mainWindowMarquee();
        // Drawn once and used for both grades, so each is measured against the same baseline.
        const QImage flatImage = renderAfter(flat(settings), 300);
        settings.FontStyle = weak;
        const Shading weakShading = shadingBesideLetters(flatImage, renderAfter(settings, 300));
        settings.FontStyle = strong;
        const Shading strongShading = shadingBesideLetters(flatImage, renderAfter(settings, 300));
        // The strong grade must have more than a quarter more shadow: with 400 weak pixels it
        // needs at least 501. Multiplying before dividing keeps the integer arithmetic from losing
        // the quarter.
        QVERIFY2(strongShading.shadow() > weakShading.shadow() * 5 / 4,
                 describe(strongShading) + " / " + describe(weakShading));
    }

    void flatCaptionHasNoShading()
    {
        MarqueeSettings settings = flat(app::mainWindowMarquee());
        settings.Picture1.clear();
        settings.TextFillColor = platform::Colour::fixed(255, 255, 255);
        const QImage image = renderAfter(settings, 300);
        // Without this the test could pass on a panel with no caption, where there is naturally no
        // shading.
        QVERIFY(redPixels(image).count > 500);
        int shaded = 0;
        // Leaves out three pixels on each side: the outline and the two-pixel edge, which is
        // itself painted in the light and shadow colours.
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                shaded += near(at(image, x, y), m_light) || near(at(image, x, y), m_shadow);
        QCOMPARE(shaded, 0);
    }

    void captionStartsAtTheRightEdgeAndMovesLeftEachStep_data() { addRowsForBothPanels(); }

    void captionStartsAtTheRightEdgeAndMovesLeftEachStep()
    {
        QFETCH(bool, mainWindow);
        Panel panel(panelSettings(mainWindow));
        Marquee &marquee = *panel.marquee;
        QCOMPARE(redPixels(render(marquee)).count, 0);
        int previous = marquee.captionOffset();
        int step = 0;
        for (int i = 0; i < 40; ++i) {
            marquee.step();
            const int offset = marquee.captionOffset();
            // The first step sets the measure and the others are held to it, so the test fixes an
            // even pace without naming the distance. Falling offsets mean movement to the left.
            if (i == 0)
                step = previous - offset;
            QCOMPARE(previous - offset, step);
            previous = offset;
        }
        QVERIFY(step > 0 && step <= 4);
        // After the caption has come in by a few steps, only its start shows, at the right.
        const RedPixels letters = redPixels(render(marquee));
        QVERIFY(letters.count > 0);
        // The caption cannot have come further than 40 steps carry it. With a step of 1 the
        // leftmost red pixel must lie beyond 240 - 3 - 40 = 197, where 3 is the outline and edge.
        QVERIFY2(letters.left > 240 - 3 - 40 * step, qPrintable(QString::number(letters.left)));
    }

    void longCaptionPassesThroughInFullBeforeComingInAgain()
    {
        Panel panel(app::mainWindowMarquee());
        Marquee &marquee = *panel.marquee;
        bool coveredTheBand = false;
        int lineTop = INT_MAX, lineBottom = -1;
        RedPixels lastSeen;
        int stepsTaken = 0;
        int previous = marquee.captionOffset();
        // The limit turns a caption that never comes in again into a failure instead of an endless
        // loop.
        for (; stepsTaken < 5000; ++stepsTaken) {
            marquee.step();
            // The offset falls while the caption travels left, so a rise can only be the jump back
            // to the start. The step that made the jump is already taken when the loop ends.
            if (marquee.captionOffset() > previous)
                break; // came in again
            previous = marquee.captionOffset();
            const RedPixels letters = redPixels(render(marquee));
            if (letters.count == 0)
                continue;
            // Overwritten on each step that shows letters, so after the loop it holds the last
            // sight of the caption's tail.
            lastSeen = letters;
            lineTop = std::min(lineTop, letters.top);
            lineBottom = std::max(lineBottom, letters.bottom);
            // Both ends must be reached in the same drawing; a short caption would touch them only
            // one after the other.
            coveredTheBand = coveredTheBand || (letters.left <= 8 && letters.right >= 232);
        }
        QVERIFY(stepsTaken < 5000);
        // Longer than the panel, on one line, cut at the band's edges.
        QVERIFY(coveredTheBand);
        // Top and bottom were gathered over the whole passage, so a caption broken into several
        // lines would show up as a taller span.
        QVERIFY2(lineBottom - lineTop < 48, qPrintable(QString::number(lineBottom - lineTop)));
        QVERIFY(lastSeen.left >= 3);
        // Its last letter went out at the left before the caption came in again.
        QVERIFY2(lastSeen.right < 12, qPrintable(QString::number(lastSeen.right)));
        // Coming in again starts at the right edge.
        QCOMPARE(redPixels(render(marquee)).count, 0);
        steps(marquee, 30);
        const RedPixels again = redPixels(render(marquee));
        QVERIFY(again.count > 0);
        QVERIFY(again.left > 200);
    }

    // A step repaints only where the caption was and where it is now: the screen, which keeps
    // what was painted before, shows after every step what the panel draws whole, and no step
    // repaints more than a strip around the letters.
    void stepsRepaintOnlyWhereTheCaptionWasAndIs_data() { addRowsForBothPanels(); }

    void stepsRepaintOnlyWhereTheCaptionWasAndIs()
    {
        QFETCH(bool, mainWindow);
        MarqueeSettings settings = panelSettings(mainWindow);
        settings.Interval = 0; // only the test steps the panel
        Panel panel(settings);
        Marquee &marquee = *panel.marquee;
        panel.window.show();
        // Paint events come only once the window is exposed; stepping earlier would give the spy
        // nothing to see.
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        PaintSpy spy(marquee);
        // Plays the part of the screen: drawn whole once, then changed only where the panel asks
        // for it.
        QImage screen = render(marquee);
        QSize largest;
        QSize widestLetters;
        for (int i = 1; i <= 400; ++i) {
            // Throws away the paint events caused by render() in the round before, which would
            // otherwise count as the whole panel being repainted.
            spy.take();
            marquee.step();
            // update() only posts a request. Delivering it now makes the panel paint before the
            // next step, so the region gathered belongs to this step alone.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            const QRegion repainted = spy.take();
            // render() puts the region's top left corner at the given offset, so that corner is
            // passed as the offset to keep the pixels in their own place.
            marquee.render(&screen, repainted.boundingRect().topLeft(), repainted);
            for (const QRect &part : repainted)
                largest = largest.expandedTo(part.size());
            // Comparing now and then is enough, because the image is never refreshed as a whole: a
            // trace left behind stays in it until a later step paints over it.
            if (i % 25 == 0) {
                QCOMPARE(screen, render(marquee));
                const RedPixels letters = redPixels(screen);
                if (letters.count > 0)
                    widestLetters = widestLetters.expandedTo(
                        QSize(letters.right - letters.left + 1, letters.bottom - letters.top + 1));
            }
        }
        // The shading lies two pixels beside the letters, and a step moves them one more.
        QVERIFY(!widestLetters.isEmpty());
        // Two pixels on either side and one for the movement make 5, so the allowance of 8 leaves
        // 3 to spare.
        QVERIFY2(largest.width() <= widestLetters.width() + 8
                     && largest.height() <= widestLetters.height() + 8,
                 qPrintable(QStringLiteral("%1 by %2 repainted around letters %3 by %4")
                                .arg(largest.width())
                                .arg(largest.height())
                                .arg(widestLetters.width())
                                .arg(widestLetters.height())));
    }

    void backwardsCaptionComesInFromTheLeft()
    {
        MarqueeSettings settings = app::chapterWindowMarquee();
        settings.Direction = platform::DirectionConstants::Backwards;
        Panel panel(settings);
        Marquee &marquee = *panel.marquee;
        QCOMPARE(redPixels(render(marquee)).count, 0);
        const int start = marquee.captionOffset();
        steps(marquee, 30);
        // The sign is reversed against the forward caption: here the offset grows as the letters
        // move right.
        QVERIFY(marquee.captionOffset() > start);
        const RedPixels letters = redPixels(render(marquee));
        QVERIFY(letters.count > 0);
        QVERIFY(letters.right < 40);
    }

    void stillCaptionStandsInTheMiddle_data()
    {
        QTest::addColumn<platform::StyleConstants>("style");
        QTest::newRow("still caption, still picture")
            << platform::StyleConstants::StillCaptionStillPicture;
        QTest::newRow("still caption, cycling pictures")
            << platform::StyleConstants::StillCaptionCyclingPictures;
    }

    void stillCaptionStandsInTheMiddle()
    {
        QFETCH(platform::StyleConstants, style);
        MarqueeSettings settings = app::chapterWindowMarquee();
        settings.Style = style;
        Panel panel(settings);
        const RedPixels before = redPixels(render(*panel.marquee));
        QVERIFY(before.count > 0);
        // 120 is the middle column of 0 to 240. The tolerance allows for letters whose ink is not
        // centred in their box.
        QVERIFY(std::abs((before.left + before.right) / 2 - 120) < 12);
        // Steps still happen in these styles, and in one of them they may change the picture, but
        // the caption's sides must stay exactly where they were.
        steps(*panel.marquee, 50);
        const RedPixels after = redPixels(render(*panel.marquee));
        QCOMPARE(after.left, before.left);
        QCOMPARE(after.right, before.right);
    }

    void cyclingStylesShowTheNextPictureEachStep()
    {
        MarqueeSettings settings = app::chapterWindowMarquee();
        settings.Style = platform::StyleConstants::MovingCaptionCyclingPictures;
        settings.Picture2 = QStringLiteral(":/tavrel/splash-logo.jpg");
        Panel panel(settings);
        const QImage first = pictureFrame(1);
        // Draws the panel anew on each call and judges by one pixel, the picture's top left
        // corner, which lies clear of the caption.
        const auto showsFirst = [&] {
            return render(*panel.marquee).pixelColor(21, 7) == first.pixelColor(0, 0);
        };
        QVERIFY(showsFirst());
        panel.marquee->step();
        // One step must leave the first picture and the next bring it back, so the cycle here is
        // two pictures long.
        QVERIFY(!showsFirst());
        panel.marquee->step();
        QVERIFY(showsFirst());
    }

    void captionMovesByItselfEveryTwentyMilliseconds()
    {
        Panel panel(app::chapterWindowMarquee());
        QVERIFY(panel.timer());
        QCOMPARE(panel.timer()->interval(), 20);
        // The timer exists from the start but must not run before the window is shown; otherwise
        // the caption would be under way before anyone sees it.
        QVERIFY(!panel.timer()->isActive());
        panel.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        const int start = panel.marquee->captionOffset();
        // Waits with the event loop running until the caption has moved more than 5 to the left.
        // An open bound is used because the offset at the moment of looking depends on the clock.
        QTRY_VERIFY(panel.marquee->captionOffset() < start - 5);
    }

    void timerStandsStillWhileHiddenOrMinimised()
    {
        Panel panel(app::mainWindowMarquee());
        panel.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
        QVERIFY(panel.timer()->isActive());

        panel.window.hide();
        QVERIFY(!panel.timer()->isActive());
        const int hiddenAt = panel.marquee->captionOffset();
        // Lets the event loop run, so that a timer still active would have time to move the
        // caption and be noticed.
        QTest::qWait(100);
        QCOMPARE(panel.marquee->captionOffset(), hiddenAt);
        panel.window.show();
        QVERIFY(panel.timer()->isActive());
        // The caption goes on from where it stopped. This is compared before the test waits in the
        // event loop again, as ticks would move it from then on.
        QCOMPARE(panel.marquee->captionOffset(), hiddenAt);

        panel.window.setWindowState(Qt::WindowMinimized);
        QVERIFY(!panel.timer()->isActive());
        const int minimisedAt = panel.marquee->captionOffset();
        QTest::qWait(100);
        QCOMPARE(panel.marquee->captionOffset(), minimisedAt);
        panel.window.setWindowState(Qt::WindowNoState);
        QVERIFY(panel.timer()->isActive());
        QCOMPARE(panel.marquee->captionOffset(), minimisedAt);
    }

    void reopeningTheChapterWindowStartsItsCaptionAgain()
    {
        platform::Forms forms(QStringLiteral("Tavrel"));
        app::declareForms(forms);
        platform::Form &chapter = forms.form(QStringLiteral("Form101"));
        // Looks the control up on each call, as unloading and loading the form may replace it and
        // a stored pointer would then dangle.
        const auto panel = [&chapter] {
            return chapter.control<Marquee>(QStringLiteral("Marquee1"));
        };
        forms.load(chapter);
        QVERIFY(panel());
        const int start = panel()->captionOffset();
        forms.show(chapter);
        steps(*panel(), 100);
        // Shows that the caption had really moved, or finding it at its start after the reload
        // would prove nothing.
        QVERIFY(panel()->captionOffset() < start - 50);
        forms.unload(chapter);
        // Deletions put off with deleteLater() wait for an event loop, which does not run here.
        // They are carried out now, so the second load does not meet remains of the first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        forms.load(chapter);
        QCOMPARE(panel()->captionOffset(), start);
        QCOMPARE(redPixels(render(*panel())).count, 0);
        forms.end();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void clicksAndKeysChangeNothing()
    {
        MarqueeSettings settings = app::mainWindowMarquee();
        settings.Interval = 0; // only input may change the panel here
        Panel panel(settings);
        // Something else must hold the focus, or the test could not tell whether the panel takes
        // it. The button lies below the panel, which ends at row 221 of the window, so the clicks
        // do not touch it.
        auto *button = new QPushButton(QStringLiteral("Other"), &panel.window);
        button->setGeometry(20, 225, 80, 30);
        panel.window.show();
        // Waits for an active window and not just an exposed one, because
        // QApplication::focusWidget() names a widget only when its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&panel.window));
        button->setFocus();
        Marquee &marquee = *panel.marquee;
        steps(marquee, 150);
        const int offset = marquee.captionOffset();
        const QImage before = render(marquee);

        QTest::mouseClick(&marquee, Qt::LeftButton, {}, QPoint(120, 100));
        QTest::mouseClick(&marquee, Qt::RightButton, {}, QPoint(30, 30));
        QTest::mouseDClick(&marquee, Qt::LeftButton, {}, QPoint(120, 100));
        // Sent straight to the panel, which gets them without having the focus, so its own
        // handling of keys is what is tested.
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Space, Qt::Key_Return,
                                  Qt::Key_Escape, Qt::Key_A})
            QTest::keyClick(&marquee, key);
        QTest::keyClick(&panel.window, Qt::Key_Tab);
        QTest::keyClick(&panel.window, Qt::Key_Tab);

        QCOMPARE(marquee.captionOffset(), offset);
        QCOMPARE(render(marquee), before);
        QCOMPARE(marquee.focusPolicy(), Qt::NoFocus);
        QVERIFY(!marquee.hasFocus());
        QCOMPARE(QApplication::focusWidget(), button);
    }

    void coloursFollowTheColourScheme()
    {
        Panel panel(app::mainWindowMarquee());
        QCOMPARE(at(render(*panel.marquee), 10, 190), m_face);
        // Taken before the change and declared before the guard, which holds a reference to it and
        // so must be destroyed first.
        const QPalette scheme = QApplication::palette();
        QPalette changed = scheme;
        const QColor otherFace(90, 40, 40);
        changed.setColor(QPalette::Button, otherFace);
        QApplication::setPalette(changed);
        // A failing comparison returns early; the guard restores the scheme on that path too, so
        // later tests still find their colours.
        const auto restore = qScopeGuard([&scheme] { QApplication::setPalette(scheme); });
        // Tries again for a while, as the new palette may reach the panel only by way of an event.
        QTRY_COMPARE(at(render(*panel.marquee), 10, 190), otherFace);
    }

    void cleanupTestCase() { QApplication::setPalette(m_originalPalette); }
};

// Creates the QApplication that widgets need before the tests run. The moc file is included below
// because a class with Q_OBJECT defined in a .cpp file has its generated code compiled there.
QTEST_MAIN(MarqueeTest)
#include "tst_marquee.moc"
