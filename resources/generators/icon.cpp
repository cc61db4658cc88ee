// Draws the program's icon, an open book, and writes it byte by byte as an icon file with
// three images in this order: 32 by 32 in 2 colours, 32 by 32 in 16 colours, 16 by 16 in 16
// colours. Each image is also written on its own, as the Windows resource script takes the
// images one by one, and the 16-colour images as PNG for the desktop's icon theme.
// Usage: icon RESOURCES-FOLDER
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// The 16 standard Windows colours, in their usual palette order.
constexpr std::array<QRgb, 16> standardColours{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
    0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff,
};
constexpr std::array<QRgb, 2> blackAndWhite{0x000000, 0xffffff};

// The left half of each picture; the right half is its mirror image. '.' is transparent,
// 'k' black, 'R' dark red, 'r' red, 'w' white.
constexpr std::array<const char *, 32> leftHalf32{
    "................", "................", "................", "................",
    "................", "...kkkkk........", "..kwwwwwkkkk....", ".kwwwwwwwwwwkkk.",
    ".kwwwwwwwwwwwwwk", ".kwwrrrrrrrwwwwk", ".kwwwwwwwwwwwwwk", ".kwwrrrrrrrrwwwk",
    ".kwwwwwwwwwwwwwk", ".kwwrrrrrrrrwwwk", ".kwwwwwwwwwwwwwk", ".kwwrrrrrrrrwwwk",
    ".kwwwwwwwwwwwwwk", ".kwwrrrrrrrrwwwk", ".kwwwwwwwwwwwwwk", ".kwwrrrrrrwwwwwk",
    ".kwwwwwwwwwwwwwk", ".kwwwwwwwwwwwwwk", ".kwwwwwwwwwwwwwk", ".kkkkwwwwwwwwwwk",
    ".kRRRkkkkwwwwwwk", ".kRRRRRRRkkkkwwk", ".kRRRRRRRRRRRkkk", "..kkkkkkRRRRRRRk",
    "........kkkkkkkk", "................", "................", "................",
};
constexpr std::array<const char *, 16> leftHalf16{
    "........", "........", "........", ".kkk....", "kwwwkkk.", "kwwwwwwk", "kwrrrrwk", "kwwwwwwk",
    "kwrrrrwk", "kwwwwwwk", "kwrrrwwk", "kwwwwwwk", "kkkwwwwk", "kRRkkkwk", ".kkRRRkk", "....kkkk",
};

constexpr int transparent = -1;

// A picture as palette indices into the 16 standard colours, row 0 at the top.
struct Picture
{
    int size = 0;
    std::vector<int> pixels;

    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

int colourIndex(char letter)
{
    switch (letter) {
    case 'k':
        return 0;
    case 'R':
        return 1;
    case 'r':
        return 9;
    case 'w':
        return 15;
    default:
        return transparent;
    }
}

template<std::size_t Rows>
Picture mirrored(const std::array<const char *, Rows> &leftHalf)
{
    Picture picture{.size = static_cast<int>(Rows), .pixels = {}};
    picture.pixels.resize(Rows * Rows);
    const int half = picture.size / 2;
    for (int y = 0; y < picture.size; ++y) {
        for (int x = 0; x < half; ++x) {
            const int index = colourIndex(leftHalf[static_cast<std::size_t>(y)][x]);
            picture.pixels[static_cast<std::size_t>(y * picture.size + x)] = index;
            picture.pixels[static_cast<std::size_t>(y * picture.size + picture.size - 1 - x)]
                = index;
        }
    }
    return picture;
}

// The same picture in black and white: dark colours turn black, light ones white.
Picture blackAndWhiteOf(const Picture &picture)
{
    Picture result = picture;
    for (int &index : result.pixels) {
        if (index != transparent)
            index = qGray(standardColours[static_cast<std::size_t>(index)]) < 128 ? 0 : 1;
    }
    return result;
}

void appendWord(QByteArray &bytes, std::uint16_t value)
{
    bytes.append(static_cast<char>(value & 0xff));
    bytes.append(static_cast<char>(value >> 8));
}

void appendDword(QByteArray &bytes, std::uint32_t value)
{
    appendWord(bytes, static_cast<std::uint16_t>(value & 0xffff));
    appendWord(bytes, static_cast<std::uint16_t>(value >> 16));
}

// Rows of a device-independent bitmap are padded to whole 32-bit words.
int rowBytes(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// One icon image: a bitmap header giving twice the height (colour bits and mask together),
// the colour table, the colour bits and the 1-bit mask, both bottom row first. Transparent
// pixels are black in the colour bits and set in the mask, so that they leave the screen as
// it is.
template<std::size_t Colours>
QByteArray iconImage(const Picture &picture, const std::array<QRgb, Colours> &palette)
{
    const int bitsPerPixel = Colours == 2 ? 1 : 4;
    const int size = picture.size;
    const int colourRow = rowBytes(size, bitsPerPixel);
    const int maskRow = rowBytes(size, 1);
    const auto imageBytes = static_cast<std::uint32_t>((colourRow + maskRow) * size);

    QByteArray bytes;
    appendDword(bytes, 40);
    appendDword(bytes, static_cast<std::uint32_t>(size));
    appendDword(bytes, static_cast<std::uint32_t>(size * 2));
    appendWord(bytes, 1); // planes
    appendWord(bytes, static_cast<std::uint16_t>(bitsPerPixel));
    appendDword(bytes, 0); // no compression
    appendDword(bytes, imageBytes);
    appendDword(bytes, 0); // horizontal resolution
    appendDword(bytes, 0); // vertical resolution
    appendDword(bytes, 0); // all colours of the table used
    appendDword(bytes, 0); // all colours important
    for (const QRgb colour : palette) {
        bytes.append(static_cast<char>(qBlue(colour)));
        bytes.append(static_cast<char>(qGreen(colour)));
        bytes.append(static_cast<char>(qRed(colour)));
        bytes.append('\0');
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        for (int x = 0; x < size; ++x) {
            const int index = qMax(picture.at(x, y), 0);
            const int bit = x * bitsPerPixel;
            row[bit / 8] = static_cast<char>(row[bit / 8] | index << (8 - bitsPerPixel - bit % 8));
        }
        bytes += row;
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < size; ++x) {
            if (picture.at(x, y) == transparent)
                row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> x % 8);
        }
        bytes += row;
    }
    return bytes;
}

struct Image
{
    QByteArray bytes;
    int size = 0;
    int colours = 0;
    int bitsPerPixel = 0;
};

// The icon file: its directory, one entry per image, then the images.
QByteArray iconFile(const std::vector<Image> &images)
{
    QByteArray bytes;
    appendWord(bytes, 0); // reserved
    appendWord(bytes, 1); // an icon, not a cursor
    appendWord(bytes, static_cast<std::uint16_t>(images.size()));
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const Image &image : images) {
        bytes.append(static_cast<char>(image.size));
        bytes.append(static_cast<char>(image.size));
        bytes.append(static_cast<char>(image.colours));
        bytes.append('\0');
        appendWord(bytes, 1); // planes
        appendWord(bytes, static_cast<std::uint16_t>(image.bitsPerPixel));
        appendDword(bytes, static_cast<std::uint32_t>(image.bytes.size()));
        appendDword(bytes, offset);
        offset += static_cast<std::uint32_t>(image.bytes.size());
    }
    for (const Image &image : images)
        bytes += image.bytes;
    return bytes;
}

QImage png(const Picture &picture)
{
    QImage image(picture.size, picture.size, QImage::Format_ARGB32);
    for (int y = 0; y < picture.size; ++y) {
        for (int x = 0; x < picture.size; ++x) {
            const int index = picture.at(x, y);
            image.setPixel(x, y,
                           index == transparent
                               ? qRgba(0, 0, 0, 0)
                               : (standardColours[static_cast<std::size_t>(index)] | 0xff000000));
        }
    }
    return image;
}

bool write(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QDir resources(QString::fromLocal8Bit(argv[1]));

    const Picture large = mirrored(leftHalf32);
    const Picture small = mirrored(leftHalf16);
    const std::vector<Image> images{
        {.bytes = iconImage(blackAndWhiteOf(large), blackAndWhite),
         .size = 32,
         .colours = 2,
         .bitsPerPixel = 1},
        {.bytes = iconImage(large, standardColours), .size = 32, .colours = 16, .bitsPerPixel = 4},
        {.bytes = iconImage(small, standardColours), .size = 16, .colours = 16, .bitsPerPixel = 4},
    };
    const std::array<QString, 3> imageFiles{
        QStringLiteral("windows/image-32x32-2.bin"),
        QStringLiteral("windows/image-32x32-16.bin"),
        QStringLiteral("windows/image-16x16-16.bin"),
    };

    bool written = resources.mkpath(QStringLiteral("windows"))
                   && write(resources.filePath(QStringLiteral("tavrel.ico")), iconFile(images));
    for (std::size_t image = 0; image < images.size(); ++image)
        written = write(resources.filePath(imageFiles[image]), images[image].bytes) && written;
    for (const Picture *picture : {&small, &large}) {
        const QString folder = QStringLiteral("icons/%1x%1").arg(picture->size);
        written = resources.mkpath(folder)
                  && png(*picture).save(
                      resources.filePath(folder + QStringLiteral("/com.norvane.Tavrel.png")), "PNG")
                  && written;
    }
    return written ? 0 : 1;
}
