// Draws the marquee picture, a shaded globe on a night sky, and writes it as an animated
// GIF89a of 185 by 179 pixels: a global colour table of 256 entries, background index 0, four
// full-size frames at 0, 0, not interlaced, with no transparent colour, each shown for one
// second and left in place; frames 1 and 2 show the globe turned one way, 3 and 4 turned a
// quarter further; a NETSCAPE2.0 block loops them for ever. The file is written byte by byte
// with an LZW coder of its own. Usage: marquee-picture OUTPUT.gif
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

constexpr int width = 185;
constexpr int height = 179;
constexpr int colourCount = 256;

using Bytes = std::vector<std::uint8_t>;
using Palette = std::array<std::array<std::uint8_t, 3>, colourCount>;

// The table is laid out in runs, each a gradient between two colours.
constexpr int skyFirst = 0, skyCount = 64;
constexpr int seaFirst = 64, seaCount = 64;
constexpr int landFirst = 128, landCount = 64;
constexpr int gridFirst = 192, gridCount = 32;
constexpr int haloFirst = 224, haloCount = 31;
constexpr int star = 255;

void gradient(Palette &palette, int first, int count, std::array<int, 3> from,
              std::array<int, 3> to)
{
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            palette[static_cast<std::size_t>(first + i)][static_cast<std::size_t>(c)]
                = static_cast<std::uint8_t>(from[c] + (to[c] - from[c]) * i / (count - 1));
}

Palette makePalette()
{
    Palette palette{};
    gradient(palette, skyFirst, skyCount, {10, 10, 50}, {40, 60, 125});
    gradient(palette, seaFirst, seaCount, {0, 18, 60}, {90, 170, 240});
    gradient(palette, landFirst, landCount, {18, 48, 12}, {150, 210, 90});
    gradient(palette, gridFirst, gridCount, {80, 60, 10}, {250, 210, 90});
    gradient(palette, haloFirst, haloCount, {40, 60, 125}, {170, 200, 250});
    palette[star] = {250, 250, 235};
    return palette;
}

int level(double value, int count)
{
    const int index = static_cast<int>(value * count);
    return index < 0 ? 0 : (index >= count ? count - 1 : index);
}

// A few waves over latitude and longitude make the continents.
bool isLand(double latitude, double longitude)
{
    const double relief = std::sin(2 * longitude) * std::cos(1.5 * latitude)
                          + 0.6 * std::sin(3 * longitude + 1.3) * std::sin(2 * latitude + 0.4)
                          + 0.4 * std::cos(5 * longitude - 0.7) * std::cos(3 * latitude);
    return relief > 0.35;
}

bool isStar(int x, int y)
{
    if (x == 0 && y == 0)
        return false; // the corner keeps the background colour
    const unsigned hash
        = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    return hash % 97 == 0;
}

Bytes drawFrame(double turn)
{
    constexpr double pi = std::numbers::pi;
    constexpr double centreX = 92.5, centreY = 89.5, radius = 78;
    constexpr double gridStep = pi / 6, gridHalfWidth = 0.018;
    const double lightLength = std::sqrt(0.5 * 0.5 + 0.6 * 0.6 + 0.62 * 0.62);
    const double lightX = -0.5 / lightLength, lightY = -0.6 / lightLength,
                 lightZ = 0.62 / lightLength;

    Bytes pixels;
    pixels.reserve(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - centreX) / radius;
            const double dy = (y + 0.5 - centreY) / radius;
            const double distance = std::sqrt(dx * dx + dy * dy);
            int index = skyFirst + level(static_cast<double>(y) / height, skyCount);
            if (distance <= 1) {
                const double dz = std::sqrt(1 - distance * distance);
                const double shade
                    = 0.2 + 0.8 * std::max(0.0, dx * lightX + dy * lightY + dz * lightZ);
                const double latitude = std::asin(-dy);
                const double longitude = std::atan2(dx, dz) + turn;
                const bool onMeridian
                    = std::fabs(std::remainder(longitude, gridStep)) * std::cos(latitude)
                      < gridHalfWidth;
                const bool onParallel
                    = std::fabs(std::remainder(latitude, gridStep)) < gridHalfWidth;
                if (onMeridian || onParallel)
                    index = gridFirst + level(shade, gridCount);
                else if (isLand(latitude, longitude))
                    index = landFirst + level(shade, landCount);
                else
                    index = seaFirst + level(shade, seaCount);
            } else if (distance < 1.08) {
                index = haloFirst + level(1 - (distance - 1) / 0.08, haloCount);
            } else if (isStar(x, y)) {
                index = star;
            }
            pixels.push_back(static_cast<std::uint8_t>(index));
        }
    }
    return pixels;
}

// Packs codes of varying width, least significant bit first, as GIF wants them.
class BitWriter
{
public:
    void write(int code, int bits)
    {
        m_buffer |= static_cast<std::uint32_t>(code) << m_bitCount;
        m_bitCount += bits;
        while (m_bitCount >= 8) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_buffer & 0xff));
            m_buffer >>= 8;
            m_bitCount -= 8;
        }
    }
    Bytes finish()
    {
        if (m_bitCount > 0)
            m_bytes.push_back(static_cast<std::uint8_t>(m_buffer & 0xff));
        return std::move(m_bytes);
    }

private:
    Bytes m_bytes;
    std::uint32_t m_buffer = 0;
    int m_bitCount = 0;
};

// LZW with 8-bit pixels: codes start 9 bits wide and grow to 12; when the table is full the
// coder sends a clear code and starts a fresh table.
Bytes compress(const Bytes &pixels)
{
    constexpr int minimumCodeSize = 8;
    constexpr int clearCode = 1 << minimumCodeSize;
    constexpr int endCode = clearCode + 1;
    constexpr int maximumCode = 4095;
    // The code for a known string followed by one more pixel; -1 where not yet known.
    std::vector<int> table(static_cast<std::size_t>(maximumCode + 1) * colourCount, -1);
    const auto entry = [&table](int prefix, std::uint8_t pixel) -> int & {
        return table[static_cast<std::size_t>(prefix) * colourCount + pixel];
    };

    BitWriter out;
    int codeSize = minimumCodeSize + 1;
    int nextCode = endCode + 1;
    // The decoder learns each code one step after the coder makes it; it widens its codes
    // once the next free code no longer fits, and the coder must widen at the same moment.
    const auto send = [&](int code) {
        out.write(code, codeSize);
        if (nextCode >= (1 << codeSize) && codeSize < 12)
            ++codeSize;
    };
    out.write(clearCode, codeSize);
    int current = pixels.front();
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const std::uint8_t pixel = pixels[i];
        if (const int known = entry(current, pixel); known >= 0) {
            current = known;
            continue;
        }
        send(current);
        if (nextCode >= maximumCode) {
            send(clearCode);
            std::fill(table.begin(), table.end(), -1);
            codeSize = minimumCodeSize + 1;
            nextCode = endCode + 1;
        } else {
            entry(current, pixel) = nextCode++;
        }
        current = pixel;
    }
    send(current);
    send(endCode);
    return out.finish();
}

void put16(Bytes &bytes, int value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

void putText(Bytes &bytes, std::string_view text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Data sub-blocks of at most 255 bytes each, ended by an empty one.
void putSubBlocks(Bytes &bytes, const Bytes &data)
{
    for (std::size_t start = 0; start < data.size(); start += 255) {
        const std::size_t length = std::min<std::size_t>(255, data.size() - start);
        bytes.push_back(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                     data.begin() + static_cast<std::ptrdiff_t>(start + length));
    }
    bytes.push_back(0);
}

Bytes makeGif()
{
    Bytes gif;
    putText(gif, "GIF89a");
    put16(gif, width);
    put16(gif, height);
    // A global table, 8 bits of colour resolution, not sorted, 2^(7+1) entries.
    gif.push_back(0x80 | (7 << 4) | 7);
    gif.push_back(0); // background colour index
    gif.push_back(0); // no pixel aspect ratio
    for (const auto &colour : makePalette())
        gif.insert(gif.end(), colour.begin(), colour.end());

    // Application extension: loop for ever.
    gif.insert(gif.end(), {0x21, 0xff, 11});
    putText(gif, "NETSCAPE2.0");
    gif.insert(gif.end(), {3, 1, 0, 0, 0});

    constexpr double quarter = std::numbers::pi / 2;
    const std::array<double, 4> turns{0, 0, quarter, quarter};
    for (const double turn : turns) {
        // Graphic control: leave the frame in place, no user input, no transparent colour,
        // shown for 100 hundredths of a second.
        gif.insert(gif.end(), {0x21, 0xf9, 4, 1 << 2});
        put16(gif, 100);
        gif.insert(gif.end(), {0, 0});
        // Image descriptor: the whole picture, no local table, not interlaced.
        gif.push_back(0x2c);
        put16(gif, 0);
        put16(gif, 0);
        put16(gif, width);
        put16(gif, height);
        gif.push_back(0);
        gif.push_back(8); // LZW minimum code size
        putSubBlocks(gif, compress(drawFrame(turn)));
    }
    gif.push_back(0x3b);
    return gif;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const Bytes gif = makeGif();
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char *>(gif.data()),
               static_cast<std::streamsize>(gif.size()));
    return file ? 0 : 1;
}
